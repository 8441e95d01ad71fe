/*
 * Checks the text form of a build with its modules' version lists: formatting, parsing the result
 * back, lenient reading of what a peer sends, the size limits on it, and texts that are refused as
 * a whole.
 */
#include "session/versions/version_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::session::versions {
namespace {

TEST(VersionText, FormatsBuildThenOneFieldPerModule) {
  const VersionText text{2007, {{"CHATVERS", {2, 1}}, {"DeskEF", {6, 5, 4, 3, 2, 1}}}};
  EXPECT_EQ(FormatVersionText(text), "2007;CHATVERS:(2,1);DeskEF:(6,5,4,3,2,1)");
  EXPECT_EQ(FormatVersionText({1019, {{"A", {0}}, {"B", {}}}}), "1019;A:(0);B:()");
  // A name containing a semicolon or a quote is written as one quoted field, with its inner quotes
  // doubled.
  EXPECT_EQ(FormatVersionText({1, {{"a;\"b", {1}}}}), "1;\"a;\"\"b:(1)\"");
}

TEST(VersionText, ParsesWhatItFormats) {
  const VersionText text{1019, {{"CHATVERS", {2, 1}}, {"odd;\"name", {7}}, {"EMPTY", {}}}};
  EXPECT_EQ(ParseVersionText(FormatVersionText(text)), text);
}

// Unreadable and empty entries are dropped, a field without a list gets no versions, square
// brackets are accepted, a field without a name is skipped, and "$10" is read as the hex build 16.
TEST(VersionText, ReadsModuleFieldsLeniently) {
  const struct {
    const char* text;
    VersionText expected;
  } cases[] = {
      {"5;A:(1,x,3)", {5, {{"A", {1, 3}}}}},
      {"5;A:(1, 2,)", {5, {{"A", {1, 2}}}}},
      {"5;A", {5, {{"A", {}}}}},
      {"5;A:", {5, {{"A", {}}}}},
      {"5;A:[0,-4]", {5, {{"A", {0, -4}}}}},
      {"5;:(1);B:(2)", {5, {{"B", {2}}}}},
      {"5;;B:(2)", {5, {{"B", {2}}}}},
      {"$10", {16, {}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseVersionText(c.text), c.expected) << c.text;
  }
}

TEST(VersionText, BoundsWhatAPeerSends) {
  std::string long_list = "1;A:(";
  for (int i = 1; i <= 40; ++i) long_list += std::to_string(i) + ",";
  long_list += "41)";
  const auto parsed = ParseVersionText(long_list);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->modules.size(), 1u);
  // Of the 41 entries only the first kMaxVersionsInList are kept, and the last of them is 32.
  EXPECT_EQ(parsed->modules[0].versions.size(), kMaxVersionsInList);
  EXPECT_EQ(parsed->modules[0].versions.back(), 32);

  const std::string long_name(kMaxModuleNameBytes + 1, 'N');
  // A name that is too long drops only its own field, and the next module is still read.
  EXPECT_EQ(ParseVersionText("1;" + long_name + ":(1);B:(1)"), (VersionText{1, {{"B", {1}}}}));
}

TEST(VersionText, RefusesTextsThatAreNoVersionTexts) {
  std::string many = "1";
  for (std::size_t i = 0; i <= kMaxModulesInText; ++i) many += ";M" + std::to_string(i) + ":(1)";
  std::string huge = "1;A:(" + std::string(kMaxVersionTextBytes, '1') + ")";
  // Refused: empty text, a missing or unreadable build, an unclosed quote, more than
  // kMaxModulesInText modules, and text longer than kMaxVersionTextBytes.
  for (const std::string& text :
       {std::string(), std::string("x;CHATVERS:(1)"), std::string("CHATVERS:(1)"),
        std::string("1;\"A:(1)"), std::string("1;A:(1)\""), many, huge}) {
    EXPECT_FALSE(ParseVersionText(text)) << text.substr(0, 40);
  }
}

}  // namespace
}  // namespace kx::session::versions
