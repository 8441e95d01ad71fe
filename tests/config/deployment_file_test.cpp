/*
 * Tests the deployment file. WriteDeploymentFile stores a Deployment that only its owner may read,
 * and ReadDeploymentFile loads it and reports whether others could read it. ParseDeployment and
 * FormatDeployment convert between a Deployment and its line-based text. Read and parse failures
 * raise EDeploymentException, whose German message names a line or a path but never a value.
 * FormatDeployment refuses, with std::invalid_argument, any Deployment the parser could not give
 * back. One test also applies the deployment's ConfigString to a TClientProgrammKonfig and checks
 * which keys it sets.
 */
#include "config/deployment_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "config/client_programm_konfig.h"
#include "platform/private_temp_dir.h"

namespace kx::config {
namespace {

// Starts from the standard entries and adds vtnr, pgnr and kyac, plus a lied value holding a
// semicolon, quotes and a dollar sign. The round trip must therefore keep characters that the
// configuration string treats specially.
Deployment Sample() {
  Deployment deployment;
  deployment.envelope_key_prefix = "BlauerMond";
  deployment.kx64_key_text = "Quiet harbour lamps drift slowly";
  deployment.entries = StandardDeploymentEntries();
  deployment.entries.emplace_back("vtnr", "9010");
  deployment.entries.emplace_back("pgnr", "3");
  deployment.entries.emplace_back("kyac", "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZn");
  deployment.entries.emplace_back("lied", "powered by $&https://example.org; \"Beispiel\"");
  return deployment;
}

class DeploymentFileTest : public ::testing::Test {
 protected:
  std::filesystem::path PathOf(const char* name) const { return dir.Path() / name; }
  void WriteText(const std::filesystem::path& path, const std::string& text) {
    // Binary mode writes the text byte for byte, so line ends stay as given.
    std::ofstream(path, std::ios::binary) << text;
  }
  platform::PrivateTempDir dir;
};

TEST_F(DeploymentFileTest, WritesAFileOnlyItsOwnerMayReadAndReadsItBack) {
  const auto path = PathOf("kavalonix.deployment");
  WriteDeploymentFile(path, Sample());
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // 0400 means read for the owner and nothing else: no write bit, and no bits for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0400u);

  const LoadedDeployment loaded = ReadDeploymentFile(path);
  EXPECT_EQ(loaded.deployment, Sample());
  EXPECT_FALSE(loaded.readable_by_others);

  // Writing again must succeed over the existing 0400 file.
  WriteDeploymentFile(path, Deployment{"Anders", "Schluessel", {}});  // replaces the old file
  EXPECT_EQ(ReadDeploymentFile(path).deployment.envelope_key_prefix, "Anders");
}

TEST_F(DeploymentFileTest, SaysWhenOthersMayReadTheFile) {
  const auto path = PathOf("open.deployment");
  WriteText(path, "format=1\nenvelope-key-prefix=a\nkx64-key-text=b\n");
  // 0644 gives read access to group and others, which the reader reports instead of refusing the
  // file.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  EXPECT_TRUE(ReadDeploymentFile(path).readable_by_others);
}

TEST_F(DeploymentFileTest, TheDeploymentStringSetsTheDeploymentKeys) {
  TClientProgrammKonfig konfig(ConfigEnvironment{"PC", "k", {}});
  // Sample sets neither ctoo nor brkn, so those values come from StandardDeploymentEntries by way
  // of ConfigString.
  konfig.ApplyConfigString(source::kDeployment, Sample().ConfigString(), "deployment");
  EXPECT_EQ(konfig.Get(IntKey::vtnr), 9010);
  EXPECT_EQ(konfig.Get(IntKey::pgnr), 3);
  EXPECT_EQ(konfig.Get(IntKey::ctoo), 3000);
  EXPECT_EQ(konfig.Get(TextKey::brkn), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
  EXPECT_EQ(konfig.Get(TextKey::lied), "powered by $&https://example.org; \"Beispiel\"");
  // Only the length is compared, the 44 characters of Sample's kyac value.
  EXPECT_EQ(konfig.Get(TextKey::kyac).size(), 44u);
}

TEST_F(DeploymentFileTest, AMissingFileIsAStartUpErrorNamingThePath) {
  const auto path = PathOf("fehlt.deployment");
  try {
    ReadDeploymentFile(path);
    FAIL() << "no exception";
  } catch (const EDeploymentException& e) {
    EXPECT_EQ(std::string(e.what()),
              "Die Bereitstellungsdatei \"" + path.string() + "\" wurde nicht gefunden.");
  }
}

TEST_F(DeploymentFileTest, RefusesWhatIsNotASmallRegularFile) {
  // A directory is not a regular file, so it is refused.
  EXPECT_THROW(ReadDeploymentFile(dir.Path()), EDeploymentException);
  const auto big = PathOf("big.deployment");
  // The comment alone is kMaxDeploymentFileSize characters long, so the whole file exceeds the
  // limit. The error must name the path.
  WriteText(big, "format=1\n# " + std::string(kMaxDeploymentFileSize, 'x') + "\n");
  try {
    ReadDeploymentFile(big);
    FAIL() << "no exception";
  } catch (const EDeploymentException& e) {
    EXPECT_NE(std::string(e.what()).find(big.string()), std::string::npos);
  }
}

TEST(ParseDeployment, AcceptsCommentsBlankLinesAndWindowsLineEnds) {
  // Line ends mix CRLF and LF, and a comment line and a blank line come first.
  const Deployment deployment = ParseDeployment(
      "\xEF\xBB\xBF# Kommentar\r\n\r\nformat=1\r\nenvelope-key-prefix=Blauer Mond \r\n"
      "kx64-key-text=a=b\nconfig.titl=\nconfig.prox= x ");
  EXPECT_EQ(deployment.envelope_key_prefix, "Blauer Mond ");
  EXPECT_EQ(deployment.kx64_key_text, "a=b");
  // The "config." prefix is stripped to give the entry key, an empty value is allowed, and the
  // blanks around " x " are kept.
  EXPECT_EQ(deployment.entries,
            (std::vector<std::pair<std::string, std::string>>{{"titl", ""}, {"prox", " x "}}));
}

// Every value here contains "geheim", so the second check proves no message repeats a value. Lines
// count from 1, and a missing required key is reported at the line after the last one. For
// example, two lines give "Zeile 3".
TEST(ParseDeployment, RejectsMalformedFilesWithoutShowingValues) {
  const std::string keys = "envelope-key-prefix=geheim1\nkx64-key-text=geheim2\n";
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"", "Zeile 1: die Angabe \"format=1\" fehlt"},
      {keys, "Zeile 1: die erste Angabe muss \"format=1\" sein"},
      {"format=2\n" + keys, "Zeile 1: Format \"2\" unbekannt"},
      {"format=1\n" + keys + "geheim3\n", "Zeile 4: Angabe ohne \"=\""},
      {"format=1\n" + keys + "kx64-key-text=geheim4\n", "Zeile 4: Name \"kx64-key-text\" doppelt"},
      {"format=1\n" + keys + "format=1\n", "Zeile 4: Name \"format\" doppelt"},
      {"format=1\n" + keys + "config.titl=a\nconfig.titl=b\n",
       "Zeile 5: Name \"config.titl\" doppelt"},
      {"format=1\n" + keys + "config.zzzz=geheim5\n", "Zeile 4: Name \"config.zzzz\" unbekannt"},
      {"format=1\n" + keys + "config.TITL=x\n", "Zeile 4: Name \"config.TITL\" unbekannt"},
      {"format=1\n" + keys + "sonst=x\n", "Zeile 4: Name \"sonst\" unbekannt"},
      {"format=1\nkx64-key-text=geheim2\n", "Zeile 3: \"envelope-key-prefix\" fehlt oder ist leer"},
      {"format=1\nenvelope-key-prefix=a\nkx64-key-text=\n",
       "Zeile 4: \"kx64-key-text\" fehlt oder ist leer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseDeployment(c.text);
      ADD_FAILURE() << "no exception";
    } catch (const EDeploymentException& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_EQ(std::string(e.what()).find("geheim"), std::string::npos);
    }
  }
}

// Each change yields text the parser would reject: a value with a line break, a second vtnr
// (Sample already has one), an unknown key, or an empty kx64 key text.
TEST(FormatDeployment, RefusesWhatTheReaderCouldNotGiveBack) {
  Deployment deployment = Sample();
  deployment.entries.emplace_back("titl", "zwei\nZeilen");
  EXPECT_THROW(FormatDeployment(deployment), std::invalid_argument);
  deployment = Sample();
  deployment.entries.emplace_back("vtnr", "1");
  EXPECT_THROW(FormatDeployment(deployment), std::invalid_argument);
  deployment = Sample();
  deployment.entries.emplace_back("zzzz", "1");
  EXPECT_THROW(FormatDeployment(deployment), std::invalid_argument);
  deployment = Sample();
  deployment.kx64_key_text.clear();
  EXPECT_THROW(FormatDeployment(deployment), std::invalid_argument);
}

}  // namespace
}  // namespace kx::config
