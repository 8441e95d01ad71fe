#include "foundation/filter_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::foundation {
namespace {

using Entries = std::vector<tFilterEntry>;

TEST(FilterList, ParsesItemsWithSignsBlanksAndUpperCasedPatterns) {
  struct Case {
    const char* text;
    Entries entries;
  };
  for (const Case& c : {
           Case{"", {}},
           {"   ", {}},
           {"/*/", {{"*", false}}},
           {"  +/a*/ -/*.exe/", {{"A*", false}, {"*.EXE", true}}},
           {"/a//b/", {{"A", false}, {"B", false}}},  // items need no blank between them
           {"//", {{"", false}}},
           {"/x y/", {{"X Y", false}}},  // blanks inside a pattern belong to it
           {"/ä€ß/", {{"Ä€ß", false}}},
       }) {
    EXPECT_EQ(tFilterList(c.text).Entries(), c.entries) << c.text;
  }
}

TEST(FilterList, MalformedItemEndsTheListWithTheColonEntry) {
  const tFilterEntry colon{":", false};
  struct Case {
    const char* text;
    Entries entries;
  };
  for (const Case& c : {
           Case{"abc", {colon}},
           {"/a/ -", {{"A", false}, colon}},
           {"/a/ - /b/", {{"A", false}, colon}},  // the sign must touch the pattern
           {"/a/ /b", {{"A", false}, colon}},     // unclosed
           {"/a/x/b/", {{"A", false}, colon}},    // text where an item should start
           {"/a/ */b/ /c/", {{"A", false}, colon}},
           {"\t/a/", {colon}},  // only blanks separate items
       }) {
    EXPECT_EQ(tFilterList(c.text).Entries(), c.entries) << c.text;
  }
  // Whatever followed the damage has no effect: "/*/" alone would have admitted everything.
  const tFilterList damaged("-/*/ ? /*/");
  EXPECT_FALSE(damaged.Matches("anything"));
  EXPECT_TRUE(damaged.Matches(":"));
}

TEST(FilterList, LastMatchingItemDecidesAndNoMatchDenies) {
  struct Case {
    const char* filter;
    const char* text;
    bool matches;
  };
  for (const Case& c : {
           Case{"", "a", false},
           {"", "", false},
           {"/*/", "", true},
           {"/*/", "any thing", true},
           {"/*/ -/*.EXE/", "setup.exe", false},
           {"/*/ -/*.EXE/", "notes.txt", true},
           {"/*/ -/*.EXE/ +/SETUP.*/", "Setup.Exe", true},  // later include wins
           {"+/SETUP.*/ -/*.EXE/", "setup.exe", false},     // order, not specificity
           {"-/*.EXE/", "notes.txt", false},                // nothing includes
           {"/*.TXT/", "a.txt.bak", false},
           {"/A?C/", "abc", true},
           {"/A?C/", "ac", false},
           {"/A?C/", "abbc", false},
           {"/?/", "é", true},  // one character, two bytes
           {"/?"
            "?/",
            "é", false},  // split: "??/" is a trigraph
           {"/*A*B/", "xaxxab", true},
           {"/*A*B/", "xaxxa", false},
           {"/A*/", "a", true},
           {"/**/", "", true},
           {"//", "", true},
           {"//", "a", false},
           {"/ÄÖÜ*/", "äöü.doc", true},
           {"/ÿ/", "Ÿ", true},
           {"/ß/", "SS", false},  // no one-to-two mapping
           {"/02004C4F4F50/", "02004c4f4f50", true},
       }) {
    EXPECT_EQ(tFilterList(c.filter).Matches(c.text), c.matches)
        << "filter " << c.filter << " text " << c.text;
  }
}

TEST(FilterList, InvalidUtf8BytesMatchOnlyThemselves) {
  const tFilterList list("/a\xC3?/");
  EXPECT_TRUE(list.Matches("A\xC3x"));
  EXPECT_FALSE(list.Matches("A\xC4x"));
  EXPECT_FALSE(list.Matches("A\xC3\xA9"));  // a valid "é" is another character
  EXPECT_TRUE(tFilterList("/\xFF/").Matches("\xFF"));
  EXPECT_FALSE(tFilterList("/\xFF/").Matches("ÿ"));
}

TEST(FilterList, HostilePatternsFinishWithoutBacktrackingExplosion) {
  // Exponential backtracking would need about C(200, 40) steps for this pair.
  std::string pattern = "/";
  for (int i = 0; i < 40; ++i) pattern += "*A";
  pattern += "*B/";
  const std::string text(200, 'a');
  EXPECT_FALSE(tFilterList(pattern).Matches(text));
  EXPECT_TRUE(tFilterList(pattern).Matches(text + "b"));
}

}  // namespace
}  // namespace kx::foundation
