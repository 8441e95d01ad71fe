/*
 * Tests the settings text format on its own: FormatSettingsFile and ParseSettingsFile must round
 * trip a SettingsTree exactly and accept files written by hand. Any fault in a file must reject it
 * whole, and a newer version is reported separately. File() puts the current header line in front
 * of a test body.
 */
#include "store/settings_file_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/settings_path.h"

namespace kx::store {
namespace {

std::string File(std::string_view body) {
  return std::string(kSettingsFileHeader) + "\n" + std::string(body);
}

TEST(SettingsFileFormat, RoundTripsKeysValuesAndAwkwardNames) {
  SettingsTree tree;
  ASSERT_TRUE(tree.SetValue("", "root value", {kRegSz, std::string("x\0", 2)}));
  ASSERT_TRUE(tree.SetValue("Software\\Kavalonix", "", {kRegDword, "\x01\x02\x03\x04"}));
  ASSERT_TRUE(tree.SetValue("Software\\Tab\tKey", "100%\n\x7F", {kRegBinary, ""}));
  ASSERT_TRUE(tree.SetValue("Software\\Tab\tKey", "Ümlaut", {7, std::string(300, '\xAB')}));
  ASSERT_TRUE(tree.CreateKey("Software\\Empty"));

  const std::string text = FormatSettingsFile(tree);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  // Names are percent-escaped, so "%", newline and DEL become %25, %0A and %7F. Type 3 with empty
  // data leaves an empty last field.
  EXPECT_NE(text.find("V\t100%25%0A%7F\t3\t\n"), std::string::npos) << text;
  const auto parsed = ParseSettingsFile(text);
  ASSERT_EQ(parsed.status, SettingsFileStatus::kOk) << parsed.problem;
  // Formatting the parsed tree must give the same text again.
  EXPECT_EQ(FormatSettingsFile(parsed.tree), text);
  // Lookups ignore case, here even for Ü against ü.
  EXPECT_EQ(parsed.tree.FindValue("SOFTWARE\\TAB\tKEY", "ümlaut")->type, 7u);
  EXPECT_TRUE(parsed.tree.KeyExists("Software\\Empty"));
  EXPECT_EQ(parsed.tree.ValueNames(""), std::vector<std::string>{"root value"});
}

TEST(SettingsFileFormat, AcceptsHandWrittenFiles) {
  const auto parsed =
      ParseSettingsFile(File("# written by the administrator\n"
                             "\n"
                             "K\tSoftware\\Kavalonix\\77\\Consultant\n"
                             "V\tTitel\t1\t6162630a00\n"
                             "V\ttitel\t1\t78797A00\n"  // a later line for the same value wins
                             "V\tLeer\t3\t"));          // no final line end
  ASSERT_EQ(parsed.status, SettingsFileStatus::kOk) << parsed.problem;
  // Lines for the same name merge without regard to case: the later data wins and the first
  // spelling "Titel" is kept. Upper-case hex is accepted, so 78797A00 gives "xyz\0".
  const auto* value = parsed.tree.FindValue("Software\\Kavalonix\\77\\Consultant", "TITEL");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->data, std::string("xyz\0", 4));
  EXPECT_EQ(parsed.tree.ValueNames("Software\\Kavalonix\\77\\Consultant"),
            (std::vector<std::string>{"Leer", "Titel"}));
  // A key line also makes its parent keys exist.
  EXPECT_TRUE(parsed.tree.KeyExists("Software\\Kavalonix"));
  EXPECT_EQ(ParseSettingsFile("").status, SettingsFileStatus::kOk);
}

// Every fault, including a header with a trailing space, makes the whole file kDamaged with a
// problem text. No partial tree is kept, which is why key "A" must never exist.
TEST(SettingsFileFormat, RejectsDamagedFilesWhole) {
  const std::string long_name(kMaxKeyNameLength + 1, 'k');
  const std::string cases[] = {
      "not a settings file\nK\tA\n",
      std::string(kSettingsFileHeader) + " \nK\tA\n",
      "kavalonix-settings 0\n",
      "kavalonix-settings x\n",
      File("V\tName\t1\t00\n"),         // value before any key
      File("K\tA\nV\tName\t1\t0\n"),    // odd number of digits
      File("K\tA\nV\tName\t1\t0G\n"),   // not hexadecimal
      File("K\tA\nV\tName\t-1\t00\n"),  // type not a plain number
      File("K\tA\nV\tName\t$1\t00\n"),
      File("K\tA\nV\tName\t99999999999\t00\n"),
      File("K\tA\nV\tName\t1\n"),  // missing field
      File("K\tA\nV\tName\t1\t00\textra\n"),
      File("K\tA\\\\B\n"),  // empty key name
      File("K\t\\A\n"),
      File("K\t" + long_name + "\n"),
      File("K\tA\nV\t" + std::string(kMaxValueNameLength + 1, 'v') + "\t1\t00\n"),
      File("K\tA%2\n"),  // cut escape
      File("K\tA%ZZ\n"),
      File("K\tA\r\n"),  // raw control byte
      File("K\tA\nX\tB\n"),
      File("K\tA\n V\tName\t1\t00\n"),
      std::string(kMaxSettingsFileSize + 1, '#'),
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    const auto parsed = ParseSettingsFile(text);
    EXPECT_EQ(parsed.status, SettingsFileStatus::kDamaged);
    EXPECT_FALSE(parsed.problem.empty());
    EXPECT_FALSE(parsed.tree.KeyExists("A"));
  }
}

// A version above the current one is reported as newer format, not damaged, and the rest is left
// unread.
TEST(SettingsFileFormat, RecognisesANewerVersion) {
  const auto parsed = ParseSettingsFile("kavalonix-settings 2\nwhatever follows\n");
  EXPECT_EQ(parsed.status, SettingsFileStatus::kNewerFormat);
  EXPECT_EQ(to_string(parsed.status), "newer format");
}

}  // namespace
}  // namespace kx::store
