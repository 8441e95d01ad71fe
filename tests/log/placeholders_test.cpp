/*
 * Tests ExpandPlaceholders, which replaces <name> placeholders and %VAR% environment references in
 * a configured folder or file name, then drops characters not allowed there. Each ExpansionCase
 * pairs the input text and a PlaceholderMode with the expected result. The fixture supplies fake
 * values, an environment holding HOME and TAG, and one fixed time shared by all cases.
 */
#include "log/placeholders.h"

#include <gtest/gtest.h>

#include <string>

#include "log/testing/log_fakes.h"

namespace kx::log {
namespace {

struct ExpansionCase {
  std::string text;
  PlaceholderMode mode;
  std::string expected;
};

// Gives gtest a readable form of each case for failure messages.
void PrintTo(const ExpansionCase& c, std::ostream* out) {
  *out << '"' << c.text << "\" "
       << (c.mode == PlaceholderMode::kDirectory ? "directory" : "file name");
}

constexpr auto kDir = PlaceholderMode::kDirectory;
constexpr auto kFile = PlaceholderMode::kFileName;

class PlaceholdersTest : public ::testing::TestWithParam<ExpansionCase> {
 protected:
  // TAG holds a slash, so the cases can show whether it survives in a file name.
  PlaceholdersTest() { values_.environment = {{"HOME", "/home/anna"}, {"TAG", "a/b"}}; }
  fakes::FakePlaceholderValues values_;
  const platform::DateTimeParts now_{2024, 3, 7, 9, 5, 4, 32};
};

TEST_P(PlaceholdersTest, Expands) {
  EXPECT_EQ(ExpandPlaceholders(GetParam().text, GetParam().mode, values_, now_),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PlaceholdersTest,
    ::testing::Values(ExpansionCase{"<exename>", kFile, "kavalonix"},
                      ExpansionCase{"<exepfad>", kDir, "/opt/kavalonix/"},
                      ExpansionCase{"<vertragsnr>", kFile, "4711"},
                      ExpansionCase{"<zeit>", kFile, "20240307090504032"},
                      ExpansionCase{"<zeit_>", kFile, "2024_03_07 09_05_04_032"},
                      ExpansionCase{"<user>", kFile, "anna"},  // the value is trimmed
                      ExpansionCase{"<computer>", kFile, "WS-07"},
                      ExpansionCase{"<kennung>", kFile, "berater1"},
                      ExpansionCase{"<domaene>", kFile, "FIRMA"},
                      ExpansionCase{"< ZEIT >_<Kennung>.csv", kFile,
                                    "20240307090504032_berater1.csv"},
                      ExpansionCase{"a<unknown>b<>c", kFile, "abc"}));

INSTANTIATE_TEST_SUITE_P(
    DroppedCharacters, PlaceholdersTest,
    ::testing::Values(ExpansionCase{"/srv/a*b?c\"d|e>f", kDir, "/srv/abcdef"},
                      ExpansionCase{"/srv/x:y\\z", kDir, "/srv/x:y\\z"},
                      ExpansionCase{"a*b?c\"d|e>f:g\\h/i.csv", kFile, "abcdefghi.csv"},
                      ExpansionCase{"open<ended", kFile, "openended"},
                      // A value can never add a path component to a file name, but may to a folder.
                      ExpansionCase{"<exepfad>log.csv", kFile, "optkavalonixlog.csv"},
                      ExpansionCase{"<exepfad>records", kDir, "/opt/kavalonix/records"}));

// An unset variable stays as written. In "50%%TAG%" the first % stays literal and the second opens
// the reference. A lone trailing % is kept, and the blanks around a whole value are trimmed.
INSTANTIATE_TEST_SUITE_P(Environment, PlaceholdersTest,
                         ::testing::Values(ExpansionCase{"%HOME%/records", kDir,
                                                         "/home/anna/records"},
                                           ExpansionCase{"%TAG%.csv", kFile, "ab.csv"},
                                           ExpansionCase{"%UNSET%.csv", kFile, "%UNSET%.csv"},
                                           ExpansionCase{"50%%TAG%", kFile, "50%ab"},
                                           ExpansionCase{"100%", kFile, "100%"},
                                           ExpansionCase{"  %HOME%  ", kDir, "/home/anna"}));

}  // namespace
}  // namespace kx::log
