// TClientProgrammKonfig::Reload over fake sources, and the stored configuration string.

#include <gtest/gtest.h>

#include <string>

#include "config/client_programm_konfig.h"
#include "config_fixture.h"

namespace kx::config {
namespace {

// Each call builds a fresh object from the sources and store as they are now. It applies a server
// string only if one is given, then calls Reload(0).
class ReloadTest : public ::testing::Test, protected ConfigFixture {
 protected:
  std::unique_ptr<TClientProgrammKonfig> Reloaded(std::string server = {}) {
    auto konfig = MakeConfig();
    if (!server.empty()) konfig->ApplyServerConfig(std::move(server));
    konfig->Reload(0);
    return konfig;
  }
};

// Each step removes the source that won the step before. This shows the order from strongest to
// weakest: server, program file name, command line, INI file, stored user string, deployment.
TEST_F(ReloadTest, LaterSourcesOverrideEarlierOnes) {
  sources.deployment = "prof:D;";
  StoreUserString("prof:U");
  sources.ini = "-prof:I";
  sources.arguments = {"/prof:C"};
  sources.program_path = "/opt/kx/kx$prof=N";
  EXPECT_EQ(Reloaded("prof:S")->Get(TextKey::prof), "S");
  EXPECT_EQ(Reloaded()->Get(TextKey::prof), "N");
  sources.program_path = "/opt/kx/kavalonix";
  EXPECT_EQ(Reloaded()->Get(TextKey::prof), "C");
  sources.arguments.clear();
  EXPECT_EQ(Reloaded()->Get(TextKey::prof), "I");
  sources.ini.reset();
  EXPECT_EQ(Reloaded()->Get(TextKey::prof), "U");
  StoreUserString("");
  EXPECT_EQ(Reloaded()->Get(TextKey::prof), "D");
}

// Normally the server beats the stored prof. With sopt:0 the server string goes before the local
// sources, so U wins prof, while titl, which only the server sets, still comes from it.
TEST_F(ReloadTest, SoptPutsTheServerStringBeforeOrAfterTheLocalSources) {
  StoreUserString("prof:U");
  EXPECT_EQ(Reloaded("prof:S;titl:S")->Get(TextKey::prof), "S");

  sources.deployment = "sopt:0";
  const auto konfig = Reloaded("prof:S;titl:S");
  EXPECT_EQ(konfig->Get(TextKey::prof), "U");
  EXPECT_EQ(konfig->Get(TextKey::titl), "S");
  EXPECT_TRUE(konfig->Get(BoolKey::sopt));  // the fixed string has the last word
}

// Whatever the INI file, the command line or the server set for prod, vers and kben is overridden
// by fixed values applied at the end.
TEST_F(ReloadTest, TheFixedStringWinsAtTheEnd) {
  sources.ini = "prod:XYZ vers:9 kben:5";
  sources.arguments = {"/prod:ABC"};
  const auto konfig = Reloaded("prod:SRV");
  EXPECT_EQ(konfig->Get(TextKey::prod), "DUO");
  EXPECT_EQ(konfig->Get(TextKey::vers), "4.1.0.1019");
  EXPECT_EQ(konfig->Get(IntKey::kben), 0);
}

// With azaa:0, azip and azig are cleared and loer comes out on although stored off. With azaa:1,
// azim comes out on although stored off.
TEST_F(ReloadTest, PostProcessesRecordingAndLogSwitches) {
  StoreUserString("azaa:0;azip:1;azig:1;flog:1;loer:0");
  auto konfig = Reloaded();
  EXPECT_FALSE(konfig->Get(BoolKey::azip));
  EXPECT_FALSE(konfig->Get(BoolKey::azig));
  EXPECT_TRUE(konfig->Get(BoolKey::loer));

  StoreUserString("azaa:1;azim:0;azip:1");
  konfig = Reloaded();
  EXPECT_TRUE(konfig->Get(BoolKey::azim));
  EXPECT_TRUE(konfig->Get(BoolKey::azip));
}

// The stored sinr and sipw are ignored, but both the command-line option and the setup_sinr…_sipw…
// program name supply them.
TEST_F(ReloadTest, TakesTheSessionNumberFromTheCommandLineButNotFromTheStore) {
  StoreUserString("sinr:111;sipw:aaa");
  auto konfig = Reloaded();
  EXPECT_EQ(konfig->Get(IntKey::sinr), 0);
  EXPECT_EQ(konfig->Get(TextKey::sipw), "");

  sources.arguments = {"/sinr:12345"};
  EXPECT_EQ(Reloaded()->Get(IntKey::sinr), 12345);

  sources.arguments.clear();
  sources.program_path = "/tmp/setup_sinr12345_sipw99.exe";
  konfig = Reloaded();
  EXPECT_EQ(konfig->Get(IntKey::sinr), 12345);
  EXPECT_EQ(konfig->Get(TextKey::sipw), "99");
}

// The credentials are read from their own stored values, so the semicolon and quote in the
// password need no quoting.
TEST_F(ReloadTest, ReadsTheStoredCredentialsWhole) {
  store.SetBranchPaths("CU\\Software\\Kavalonix\\0\\Consultant\\", "");
  store.RegWriteString("KXCU\\BeraterKng", "berater1");
  store.RegWriteString("KXCU\\BeraterPwd", "pa;ss\"wort");
  const auto konfig = Reloaded();
  EXPECT_EQ(konfig->Get(TextKey::bkng), "berater1");
  EXPECT_EQ(konfig->Get(TextKey::bpwd), "pa;ss\"wort");
  EXPECT_TRUE(log.empty());
}

// vtnr from the deployment picks the branch whose KonfigString is read, and the chosen CU and LM
// paths end up in rgcu and rglm.
TEST_F(ReloadTest, ChoosesTheRegistryBranchFromTheContract) {
  store.RegWriteString("CU\\Software\\Kavalonix\\77\\Consultant\\KonfigString", "prof:77");
  store.RegWriteString("CU\\Software\\Kavalonix\\88\\Consultant\\KonfigString", "prof:88");
  sources.deployment = "vtnr:77";
  auto konfig = Reloaded();
  EXPECT_EQ(konfig->Get(TextKey::rgcu), "CU\\Software\\Kavalonix\\77\\Consultant\\");
  EXPECT_EQ(konfig->Get(TextKey::rglm), "LM\\Software\\Kavalonix\\77\\Consultant\\");
  EXPECT_EQ(store.UserBranch(), "CU\\Software\\Kavalonix\\77\\Consultant\\");
  EXPECT_EQ(konfig->Get(TextKey::prof), "77");

  // A personalised program file chooses its own branch before the store is read.
  sources.program_path = "/opt/kx/kx$vtnr=88";
  konfig = Reloaded();
  EXPECT_EQ(store.UserBranch(), "CU\\Software\\Kavalonix\\88\\Consultant\\");
  EXPECT_EQ(konfig->Get(TextKey::prof), "88");
  EXPECT_EQ(konfig->Get(IntKey::vtnr), 88);
}

TEST_F(ReloadTest, ReadsTheIniFileExamples) {
  sources.ini = "# -titl:nicht\n";
  EXPECT_EQ(Reloaded()->Get(TextKey::titl), "Kavalonix");
  sources.ini = "-titl:\"Mein Titel\"\n";
  EXPECT_EQ(Reloaded()->Get(TextKey::titl), "Mein Titel");
  EXPECT_TRUE(log.empty());
}

// The odd quote makes the whole INI file count for nothing, which is logged, but the later command
// line still applies.
TEST_F(ReloadTest, AnIniFileWithAnOddQuoteCountContributesNothing) {
  sources.ini = "-titl:\"Mein Titel\n-prof:I";
  sources.arguments = {"/ctot:5"};
  const auto konfig = Reloaded();
  EXPECT_EQ(konfig->Get(TextKey::prof), "");
  EXPECT_EQ(konfig->Get(IntKey::ctot), 5);
  EXPECT_EQ(log, std::vector<std::string>{
                     "LeseKonfigStringIni Error:<tab>Ungerade Anzahl '\"' in ini-Datei"});
}

// An exception from a source ends the reload at once, so titl from the later command line and the
// post-processing are both lost. The log line carries the data source number 0.
TEST_F(ReloadTest, ASourceThatFailsEndsTheReloadAndIsLogged) {
  StoreUserString("azaa:1;azim:0");
  sources.ini_unreadable = true;
  sources.arguments = {"/titl:C"};
  const auto konfig = Reloaded();
  EXPECT_EQ(konfig->Get(TextKey::titl), "Kavalonix");
  EXPECT_FALSE(konfig->Get(BoolKey::azim));  // post-processing skipped
  EXPECT_EQ(log, std::vector<std::string>{"AktualisiereProgrammKonfig(datenquelle=0) "
                                          "Error:<tab>INI file '/opt/kx/kavalonix.ini': denied"});
}

// The object keeps ctot 5 from its earlier reload, although the deployment source now says 6,
// while the store is read again and gives U2.
TEST_F(ReloadTest, TheServerStringReloadsFromLevelFourWithoutTheDeployment) {
  sources.deployment = "ctot:5";
  auto konfig = Reloaded();
  sources.deployment = "ctot:6";
  StoreUserString("prof:U2");
  konfig->ApplyServerConfig("rnsa:9");
  EXPECT_EQ(konfig->Get(IntKey::ctot), 5);
  EXPECT_EQ(konfig->Get(IntKey::rnsa), 9);
  EXPECT_EQ(konfig->Get(TextKey::prof), "U2");
}

// With no sources and no store, the fixed vers still overrides the server, and StoreKey fails.
TEST_F(ReloadTest, WithoutSourcesAppliesTheBuiltInAndServerStrings) {
  TClientProgrammKonfig konfig(ConfigEnvironment{"PC", std::string(kTestKx64Key), {}});
  konfig.ApplyServerConfig("rnsa:9;vers:x");
  EXPECT_EQ(konfig.Get(IntKey::rnsa), 9);
  EXPECT_EQ(konfig.Get(TextKey::vers), "4.1.0.1019");
  EXPECT_FALSE(konfig.StoreKey("titl", "x"));
}

// ---- StoreKey ----

class StoreKeyTest : public ReloadTest {
 protected:
  std::string Stored() { return store.RegReadString("KXCU\\KonfigString", "<none>"); }
  std::unique_ptr<TClientProgrammKonfig> konfig = Reloaded();
};

// Each pass stores a titl value and then prof, and a fresh reload must read both back unchanged.
TEST_F(StoreKeyTest, ValuesWithSemicolonsAndQuotesSurviveTheRoundTrip) {
  for (const char* value : {"a;b", "say \"hi\"", "\"quoted\"", ";", "", "x:y;z"}) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(konfig->StoreKey("titl", value));
    ASSERT_TRUE(konfig->StoreKey("prof", "nach"));
    EXPECT_EQ(konfig->Get(TextKey::prof), "");  // the setting itself is not changed
    const auto reloaded = Reloaded();
    EXPECT_EQ(reloaded->Get(TextKey::titl), value);
    EXPECT_EQ(reloaded->Get(TextKey::prof), "nach");
    EXPECT_TRUE(log.empty());
  }
}

// Keys match in any case, so both ilgu entries are replaced where they stand. The quoted titl
// entry is rewritten in the entry-quoted form, the unknown zzzz entry is kept, and the result ends
// with a semicolon.
TEST_F(StoreKeyTest, ReplacesEveryEntryOfTheKeyAndKeepsTheOthers) {
  StoreUserString("ilgu:1;titl:\"Mein Titel\";zzzz:frei;ILGU:1");
  ASSERT_TRUE(konfig->StoreKeyInt("ilgu", 0));
  EXPECT_EQ(Stored(), "ilgu:0;\"titl:\"\"Mein Titel\"\"\";zzzz:frei;ilgu:0;");
  const auto reloaded = Reloaded();
  EXPECT_FALSE(reloaded->Get(BoolKey::ilgu));
  EXPECT_EQ(reloaded->Get(TextKey::titl), "Mein Titel");
}

TEST_F(StoreKeyTest, StartsAMissingStringAfresh) {
  ASSERT_TRUE(konfig->StoreKeyInt("upas", 2));
  EXPECT_EQ(Stored(), "upas:2;");
}

// When reading the stored string fails, StoreKey returns false and writes nothing, so the stored
// text is never replaced by one holding only the new key.
TEST_F(StoreKeyTest, WritesNothingAfterAFailedRead) {
  StoreUserString("titl:alt;prof:A");
  store.SetUnreadable("KXCU\\KonfigString");
  const int writes = store.WriteCount();
  EXPECT_FALSE(konfig->StoreKey("titl", "neu"));
  EXPECT_EQ(store.WriteCount(), writes);
}

// A stored string that cannot be split is left exactly as it was.
TEST_F(StoreKeyTest, WritesNothingOverAStringThatCannotBeSplit) {
  StoreUserString("titl:alt;prof:\"offen");
  EXPECT_FALSE(konfig->StoreKey("titl", "neu"));
  EXPECT_EQ(Stored(), "titl:alt;prof:\"offen");
}

TEST_F(StoreKeyTest, ReportsAFailedWrite) {
  store.SetWritesFail(true);
  EXPECT_FALSE(konfig->StoreKey("titl", "neu"));
}

}  // namespace
}  // namespace kx::config
