/*
 * Tests the helpers that read and write configuration strings. SplitConfigString cuts a string
 * into entries, SplitEntry cuts an entry into key and value, TextValue reads a text value, and
 * MakeEntry builds an entry. The round-trip test chains all four: a value written by MakeEntry
 * must come back unchanged after splitting and reading. Broken quoting raises
 * foundation::EParseException.
 */
#include "config/config_string.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/parse_errors.h"

namespace kx::config {
namespace {

using Entries = std::vector<std::string>;

// A quote around a whole entry is removed and its doubled quotes are undoubled. Quotes around only
// the value stay for TextValue to remove.
TEST(SplitConfigString, SplitsAtSemicolonsOutsideQuotes) {
  const struct {
    const char* text;
    Entries entries;
  } cases[] = {
      {"", {}},
      {"a:1", {"a:1"}},
      {"a:1;b:2;", {"a:1", "b:2"}},
      {";;a:1;;", {"a:1"}},                                           // empty entries are skipped
      {"a:1;a:2", {"a:1", "a:2"}},                                    // duplicates stay, in order
      {R"("titl:a;b";x:1)", {"titl:a;b", "x:1"}},                     // a quoted entry is unquoted
      {R"("titl:say ""hi""")", {R"(titl:say "hi")"}},                 // doubled quotes undoubled
      {R"(titl:"Mein Titel";x:1)", {R"(titl:"Mein Titel")", "x:1"}},  // value quoted alone
      {R"(titl:"a;b")", {R"(titl:"a;b")"}},  // ";" inside the value's quotes
      {R"("")", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitConfigString(c.text), c.entries);
  }
}

TEST(SplitConfigString, RejectsTextsThatCannotBeSplit) {
  // Each text either leaves a quote open or has text after a closing quote before the next
  // separator.
  for (const char* text : {R"(titl:"open)", R"("a:1)", R"("a:1"x;b:2)", R"("a"b"c")"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(SplitConfigString(text), foundation::EParseException);
  }
}

TEST(SplitEntry, SplitsAtTheFirstColonOutsideQuotes) {
  EXPECT_EQ(SplitEntry("titl:a:b")->key, "titl");
  EXPECT_EQ(SplitEntry("titl:a:b")->value, "a:b");
  // A colon inside quotes does not split, so this key keeps its quotes.
  EXPECT_EQ(SplitEntry(R"("x:y":v)")->key, R"("x:y")");
  EXPECT_EQ(SplitEntry("titl:")->value, "");
  // Without any colon, the result is empty rather than an exception.
  EXPECT_FALSE(SplitEntry("titl").has_value());
}

TEST(TextValue, StopsAtSemicolonAndUnquotes) {
  EXPECT_EQ(TextValue("plain"), "plain");
  EXPECT_EQ(TextValue("a;b"), "a");
  EXPECT_EQ(TextValue(R"("a;b")"), "a;b");
  EXPECT_EQ(TextValue(R"("say ""hi""")"), R"(say "hi")");
  // A quote that does not open the value is kept as it stands.
  EXPECT_EQ(TextValue(R"(in"side)"), R"(in"side)");
  EXPECT_THROW(TextValue(R"("open)"), foundation::EParseException);
}

// MakeEntry writes what the splitter and the text reader give back unchanged.
TEST(MakeEntry, RoundTripsAnyTextValue) {
  for (const char* value : {"", "plain", "a;b", R"(say "hi")", R"(";")", R"("quoted")", "x:y",
                            R"(";;"""")", "trailing;"}) {
    SCOPED_TRACE(value);
    const std::string text = MakeEntry("titl", value) + ";" + MakeEntry("prof", "next");
    const Entries entries = SplitConfigString(text);
    ASSERT_EQ(entries.size(), 2u);
    const auto key_value = SplitEntry(entries[0]);
    ASSERT_TRUE(key_value.has_value());
    EXPECT_EQ(key_value->key, "titl");
    EXPECT_EQ(TextValue(key_value->value), value);
  }
}

// The uefe value goes unquoted inside one quoted entry, so the list reader still sees its
// semicolon. The titl value is quoted with its quotes doubled, and a value needing no protection
// is written bare.
TEST(MakeEntry, LeavesAListValueToTheListReader) {
  EXPECT_EQ(MakeEntry("uefe", "a;b"), R"("uefe:a;b")");
  EXPECT_EQ(MakeEntry("titl", "a;b"), R"("titl:""a;b""")");
  EXPECT_EQ(MakeEntry("sinr", "12"), "sinr:12");
}

}  // namespace
}  // namespace kx::config
