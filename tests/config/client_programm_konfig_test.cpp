/*
 * Tests TClientProgrammKonfig. ApplyConfigString splits a ';'-separated string of key:value
 * entries and reads each value by the field kind of its key. It logs bad entries with the bpwd
 * value shown as ***, and it leaves unchanged any key whose allowed sources exclude the given
 * mask. Further tests read and write properties by name, test hot-key bits, and keep values set by
 * code across Reload. ConfigFixture provides MakeConfig, which returns a fresh configuration
 * holding its defaults, and log, which collects logged lines.
 */
#include "config/client_programm_konfig.h"

#include <gtest/gtest.h>

#include <string>

#include "config/config_string.h"
#include "config_fixture.h"
#include "foundation/kx64.h"

namespace kx::config {
namespace {

// ---- Applying strings and entries ----

class ApplyConfigStringTest : public ::testing::Test, protected ConfigFixture {
 protected:
  // The default mask is kCommandLine, which the source cases below show is accepted for every key
  // they check.
  void Apply(std::string_view text, std::uint32_t mask = source::kCommandLine) {
    konfig->ApplyConfigString(mask, text, "test");
  }
  // Encodes with the fixture's test key, so ApplyConfigString can decode the value again.
  std::string Kx64(std::string_view text) { return foundation::EncodeKx64(text, kTestKx64Key); }

  std::unique_ptr<TClientProgrammKonfig> konfig = MakeConfig();
};

TEST_F(ApplyConfigStringTest, StartsFromTheDefaults) {
  EXPECT_EQ(konfig->Get(TextKey::prod), "DUO");
  EXPECT_EQ(konfig->Get(TextKey::bntl), "PC-17");
  EXPECT_EQ(konfig->Get(TextKey::uinu), "/*/");
  EXPECT_EQ(konfig->Get(IntKey::ctot), 60000);
  EXPECT_EQ(konfig->Get(IntKey::hosi), -1);
  EXPECT_EQ(konfig->Get(IntKey::pmbm), 0xFFFF);
  EXPECT_EQ(konfig->Get(IntKey::skvf), kDecodableCompressions);
  EXPECT_EQ(konfig->Get(IntKey::fcsb), 2);
  EXPECT_TRUE(konfig->Get(BoolKey::stvb));
  EXPECT_FALSE(konfig->Get(BoolKey::ptpb));
}

TEST_F(ApplyConfigStringTest, ReadsEachValueByTheTypeOfItsKey) {
  // Numbers may be decimal, negative, or hexadecimal after '$', so $7B becomes 123. A quoted text
  // keeps its inner ';' and loses the quotes.
  Apply("ctot:1234;ptpb:1;TITL:\"Mein; Titel\";sixl:\"<a;b>\";fcsb:0;pvkc:$7B;hosi:-5");
  EXPECT_EQ(konfig->Get(IntKey::ctot), 1234);
  EXPECT_TRUE(konfig->Get(BoolKey::ptpb));
  EXPECT_EQ(konfig->Get(TextKey::titl), "Mein; Titel");
  EXPECT_EQ(konfig->Get(TextKey::sixl), "<a;b>");
  EXPECT_EQ(konfig->Get(IntKey::fcsb), 0);
  EXPECT_EQ(konfig->Get(IntKey::pvkc), 123);
  EXPECT_EQ(konfig->Get(IntKey::hosi), -5);
  EXPECT_TRUE(log.empty());
}

TEST_F(ApplyConfigStringTest, TextKeysStopAtTheFirstSemicolonOfAQuotedEntry) {
  // With the whole entry quoted, titl keeps only "a", up to the first ';', while sixl keeps "a;b".
  // The two text keys therefore treat the same form differently.
  Apply("\"titl:a;b\";\"sixl:a;b\"");
  EXPECT_EQ(konfig->Get(TextKey::titl), "a");
  EXPECT_EQ(konfig->Get(TextKey::sixl), "a;b");
}

TEST_F(ApplyConfigStringTest, LaterEntriesOverrideEarlierOnesAndUnknownKeysAreIgnored) {
  // The last entry for a key wins. The unknown key zzzz is skipped without any log line.
  Apply("titl:erst;zzzz:1;titl:zweit;prof:A;prof:B");
  EXPECT_EQ(konfig->Get(TextKey::titl), "zweit");
  EXPECT_EQ(konfig->Get(TextKey::prof), "B");
  EXPECT_TRUE(log.empty());
}

TEST_F(ApplyConfigStringTest, AnyNonZeroNumberIsTrue) {
  // 65536 and $100 (256) both count as true, so the value is not cut to its low byte or 16 bits
  // before the test.
  for (const char* value : {"1", "256", "-1", "$100", "65536"}) {
    SCOPED_TRACE(value);
    konfig->Set(BoolKey::ptpb, false);
    Apply(std::string("ptpb:") + value);
    EXPECT_TRUE(konfig->Get(BoolKey::ptpb));
  }
  Apply("ptpb:0");
  EXPECT_FALSE(konfig->Get(BoolKey::ptpb));
}

TEST_F(ApplyConfigStringTest, DecodesKx64ValuesOfEveryType) {
  // Each value is decoded first and then parsed by its key's type. "$10" gives 16, the quoted
  // "a;b" loses its quotes, "abc:x y" becomes one map pair, and "p;q" becomes a list of 2 items.
  Apply("ptpb:" + Kx64("1") + ";ctot:" + Kx64("$10") + ";titl:" + Kx64("\"a;b\"") +
        ";eisi:" + Kx64("abc:x y") + ";uefe:" + Kx64("p;q"));
  EXPECT_TRUE(konfig->Get(BoolKey::ptpb));
  EXPECT_EQ(konfig->Get(IntKey::ctot), 16);
  EXPECT_EQ(konfig->Get(TextKey::titl), "a;b");
  EXPECT_EQ(konfig->Get(MapKey::eisi).Lookup("abc"), "x y");
  EXPECT_EQ(konfig->Get(ListKey::uefe).Count(), 2u);
}

TEST_F(ApplyConfigStringTest, LogsABadEntryAndAppliesTheOthers) {
  // ctot:abc is not a number, so ctot keeps its default 60000. bpwd with an undecodable value is
  // logged with *** in its place, and nocolon has no ':'. The other entries are still applied.
  Apply("ctot:abc;titl:ok;bpwd:kx64XZ;ptpb:1;nocolon");
  EXPECT_EQ(konfig->Get(TextKey::titl), "ok");
  EXPECT_TRUE(konfig->Get(BoolKey::ptpb));
  EXPECT_EQ(konfig->Get(IntKey::ctot), 60000);
  EXPECT_EQ(log,
            (std::vector<std::string>{"Bad Option:<tab>'ctot:abc'", "Bad Option:<tab>'bpwd:***'",
                                      "Bad Option:<tab>'nocolon'"}));
}

TEST_F(ApplyConfigStringTest, IgnoresAStringThatCannotBeSplitAndMasksItInTheLog) {
  // An unclosed quote means the string cannot be split, so no entry is applied and titl keeps its
  // default. The whole string is logged once, under "Bad Options", with bpwd masked.
  Apply("titl:neu;bpwd:geheim;prof:\"offen");
  EXPECT_EQ(konfig->Get(TextKey::titl), "Kavalonix");
  EXPECT_EQ(konfig->Get(TextKey::bpwd), "");
  EXPECT_EQ(log, std::vector<std::string>{"Bad Options:<tab>'titl:neu;bpwd:***;prof:\"offen'"});
}

TEST_F(ApplyConfigStringTest, KeepsEachKeyToItsSources) {
  const struct {
    const char* entry;
    std::uint32_t mask;
    bool applied;
  } cases[] = {
      {"sinr:7", source::kUserStore, false},   {"sinr:7", source::kServer, false},
      {"sinr:7", source::kProgramName, true},  {"sinr:7", source::kCommandLine, true},
      {"sinr:7", source::kFixed, true},        {"hsmo:1", source::kProgramName, false},
      {"hsmo:1", source::kCommandLine, true},  {"pgnr:7", source::kServer, false},
      {"pgnr:7", source::kDeployment, true},   {"bpwd:7", source::kServer, false},
      {"bpwd:7", source::kUserStore, true},    {"kchl:7", source::kServer, false},
      {"kchl:7", source::kDeployment, true},   {"ctot:7", source::kServer, true},
      {"ctot:7", source::kMachineStore, true},
  };
  // Each case uses a fresh configuration so no earlier case leaks in. The key from SplitEntry
  // finds its KeyDef, and the check reads the slot by field kind; for a bool slot, 7 is non-zero
  // and reads as true.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    auto fresh = MakeConfig();
    const auto before = SplitEntry(c.entry);
    fresh->ApplyConfigString(c.mask, c.entry, "test");
    const KeyDef* row = FindKey(before->key);
    ASSERT_NE(row, nullptr);
    const bool changed = row->field == FieldKind::kInt    ? fresh->Get(IntKey{row->slot}) == 7
                         : row->field == FieldKind::kBool ? fresh->Get(BoolKey{row->slot})
                                                          : fresh->Get(TextKey{row->slot}) == "7";
    EXPECT_EQ(changed, c.applied);
  }
}

TEST_F(ApplyConfigStringTest, KeepsTheCompressionSettingsInRange) {
  // Out-of-range values are replaced rather than rejected: ikvf 3 becomes kf_KN1, skvf 15 becomes
  // 7, and ikvf -4 becomes kf_AUTO_TRUE_COLOR. The property write of 9 also ends at kf_KN1.
  Apply("ikvf:3;skvf:15");
  EXPECT_EQ(konfig->Get(IntKey::ikvf), kf_KN1);
  EXPECT_EQ(konfig->Get(IntKey::skvf), 7);
  Apply("ikvf:-4");
  EXPECT_EQ(konfig->Get(IntKey::ikvf), kf_AUTO_TRUE_COLOR);
  EXPECT_TRUE(konfig->WriteProperty("InitialesKompressverfahren", 9));
  EXPECT_EQ(konfig->Get(IntKey::ikvf), kf_KN1);
}

TEST_F(ApplyConfigStringTest, FillsTheMapsAndTheList) {
  // A second a:3 replaces a's value at index 0 rather than adding an entry, so eisi holds 2 pairs.
  // The quoted eist value keeps its ';', and the doubled quotes inside the uefe entry yield the
  // list item "x;y".
  Apply(R"(eisi:a:1;eist:"b:x;y";eisi:c:2;eisi:a:3;"uefe:p;""x;y""")");
  const auto eisi = konfig->Get(MapKey::eisi);
  ASSERT_EQ(eisi.Count(), 2u);
  EXPECT_EQ(eisi.KeyAt(0), "a");
  EXPECT_EQ(eisi.ValueAt(0), "3");
  EXPECT_EQ(eisi.Lookup("c"), "2");
  EXPECT_EQ(konfig->Get(MapKey::eist).Lookup("b"), "x;y");
  EXPECT_EQ(konfig->Get(ListKey::uefe).Strings(), (std::vector<std::string>{"p", "x;y"}));
}

TEST_F(ApplyConfigStringTest, AcceptsThePortKeysWithoutSettingAnything) {
  // These keys are accepted without any log line.
  Apply("ptcp:2000;phtp:80;kild:x");
  EXPECT_TRUE(log.empty());
}

// ---- Derived tests, properties and values set by code ----

TEST_F(ApplyConfigStringTest, TestsHotKeyCombinationsBitByBit) {
  // pmbm 5 is binary 101, so bits 0 and 2 are allowed and bit 1 is not. fmbm $8000 has only bit 15
  // set, and positions 16 and -1 are out of range and read as false.
  Apply("pmbm:5;fmbm:$8000");
  EXPECT_TRUE(konfig->ShowKeyCombinationAllowed(0));
  EXPECT_FALSE(konfig->ShowKeyCombinationAllowed(1));
  EXPECT_TRUE(konfig->ShowKeyCombinationAllowed(2));
  EXPECT_TRUE(konfig->SecondKeyCombinationAllowed(15));
  EXPECT_FALSE(konfig->SecondKeyCombinationAllowed(16));
  EXPECT_FALSE(konfig->SecondKeyCombinationAllowed(-1));
}

TEST_F(ApplyConfigStringTest, WantsCommentsWhenACaptionIsSet) {
  // Setting kom2 to any caption is enough to make CommentsWanted true.
  EXPECT_FALSE(konfig->CommentsWanted());
  Apply("kom2:Grund");
  EXPECT_TRUE(konfig->CommentsWanted());
}

TEST_F(ApplyConfigStringTest, PublishesTheOptionMapProperties) {
  for (const char* name : {"FachTelefonkonferenzSichtbar",
                           "FachTelefonkonferenzSteuerbar",
                           "FachAudioSichtbar",
                           "FachAudioSteuerbar",
                           "FachChatSichtbar",
                           "FachChatSteuerbar",
                           "FachFavoritenlisteSichtbar",
                           "FachFavoritenlisteSteuerbar",
                           "FachFiletransferSichtbar",
                           "FachFiletransferSteuerbar",
                           "FachZwischenablageSichtbar",
                           "FachZwischenablageSteuerbar",
                           "FachApplikationsWahlSichtbar",
                           "FachApplikationsWahlSteuerbar",
                           "FachMonitorSichtbar",
                           "FachMonitorSteuerbar",
                           "FachAboutSichtbar",
                           "FachAboutSteuerbar",
                           "FachWhiteboardSichtbar",
                           "FachWhiteboardSteuerbar",
                           "FachVideoSichtbar",
                           "FachVideoSteuerbar",
                           "FachSysInfoSichtbar",
                           "FachSysInfoSteuerbar",
                           "InitialeBlickrichtungShower",
                           "InitialFernsteuerung",
                           "InitialGezoomt",
                           "InitialAutoScroll",
                           "KXPanelInitialUebertragen",
                           "SystemInitialUebertragen",
                           "DesktopInitialUebertragen",
                           "InitialAppsUebertragen",
                           "InitialesKompressverfahren",
                           "TotmannShowerFlag",
                           "TotmannWatcherFlag",
                           "AufzeichnungVerfuegbar",
                           "AufzeichnungSteuerbar",
                           "SysInfoXMLString"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(konfig->ReadProperty(name).has_value());
  }
  // A name not on the list gives no value.
  EXPECT_FALSE(konfig->ReadProperty("Unbekannt").has_value());
}

TEST_F(ApplyConfigStringTest, ReadsAndWritesPropertiesByTheKindOfTheirField) {
  // Property names are matched without regard to case, as "initialgezoomt" shows. FachChatSichtbar
  // reads fcsb, whose default is 2.
  EXPECT_EQ(konfig->ReadProperty("FachChatSichtbar"), ConfigValue(std::int32_t{2}));
  EXPECT_EQ(konfig->ReadProperty("initialgezoomt"), ConfigValue(true));

  EXPECT_TRUE(konfig->WriteProperty("FachChatSichtbar", std::int32_t{1}));
  EXPECT_TRUE(konfig->WriteProperty("InitialGezoomt", std::int32_t{0}));
  EXPECT_TRUE(konfig->WriteProperty("SysInfoXMLString", std::string("<x/>")));
  // A write whose value type does not match the field is refused: a bool cannot go to a text
  // field, and a string cannot go to a flag.
  EXPECT_FALSE(konfig->WriteProperty("SysInfoXMLString", true));
  EXPECT_FALSE(konfig->WriteProperty("TotmannShowerFlag", std::string("1")));
  EXPECT_FALSE(konfig->WriteProperty("Unbekannt", true));

  EXPECT_EQ(konfig->Get(IntKey::fcsb), 1);
  EXPECT_FALSE(konfig->Get(BoolKey::ingz));
  EXPECT_EQ(konfig->Get(TextKey::sixl), "<x/>");
}

TEST_F(ApplyConfigStringTest, KeepsTheValuesSetByCode) {
  // Values set by code survive Reload(0).
  konfig->SetSessionStartTime(40000.5);
  konfig->SetSessionComments("eins", "zwei");
  konfig->SetRecordingFile("/home/u/kxl", "a.kxl");
  konfig->Reload(0);
  EXPECT_EQ(konfig->SessionStartTime(), 40000.5);
  EXPECT_EQ(konfig->SessionComments()[1], "zwei");
  EXPECT_EQ(konfig->RecordingDirectory(), "/home/u/kxl");
  EXPECT_EQ(konfig->RecordingFileName(), "a.kxl");
}

}  // namespace
}  // namespace kx::config
