/*
 * Checks the ordered map types. Entries keep the order of first insertion, and Put on an existing
 * key replaces the value in place and returns the old one. Lookups of missing keys give an empty
 * string or null. The text form is the entry count followed by key:value pairs, separated by ';'
 * and quoted with QuoteField; reading rejects a count that does not match the pairs.
 */
#include <gtest/gtest.h>

#include "foundation/int_string_map.h"
#include "foundation/parse_errors.h"
#include "foundation/string_object_map.h"
#include "foundation/string_string_map.h"

namespace kx::foundation {
namespace {

TEST(TStringStringMap, PutReplacesInPlaceAndReturnsTheOldValue) {
  TStringStringMap map;
  EXPECT_EQ(map.Put("A", "1"), "");
  EXPECT_EQ(map.Put("a", "2"), "");  // keys are case-sensitive
  EXPECT_EQ(map.Put("A", "3"), "1");
  ASSERT_EQ(map.Count(), 2u);
  EXPECT_EQ(map.KeyAt(0), "A");
  EXPECT_EQ(map.ValueAt(0), "3");
  EXPECT_EQ(map.Lookup("a"), "2");
  EXPECT_EQ(map.Lookup("b"), "");
  EXPECT_THROW(map.KeyAt(2), std::out_of_range);
}

TEST(TStringStringMap, TextFormQuotesSeparatorsAndQuotes) {
  TStringStringMap map;
  map.Put("a", "1");
  map.Put("b", "x;y");
  EXPECT_EQ(map.SaveToString(), "2;a:1;b:\"x;y\"");
  map.Put("k:\"q\"", "");
  const std::string text = map.SaveToString();
  // The key holds ':' and quotes, so it is enclosed and each inner quote is doubled.
  EXPECT_EQ(text, "3;a:1;b:\"x;y\";\"k:\"\"q\"\"\":");

  const auto back = TStringStringMap::CreateFromString(text);
  ASSERT_EQ(back.Count(), 3u);
  EXPECT_EQ(back.KeyAt(2), "k:\"q\"");
  EXPECT_EQ(back.Lookup("b"), "x;y");
  EXPECT_EQ(TStringStringMap().SaveToString(), "0");
  EXPECT_EQ(TStringStringMap::CreateFromString("0").Count(), 0u);
}

TEST(TStringStringMap, LaterDuplicateKeyWins) {
  const auto map = TStringStringMap::CreateFromString("2;k:1;k:2");
  // The leading 2 counts pairs in the text, not distinct keys, so two pairs collapse to one entry.
  ASSERT_EQ(map.Count(), 1u);
  EXPECT_EQ(map.Lookup("k"), "2");
}

TEST(TStringStringMap, RejectsMalformedText) {
  // A trailing ';' adds an empty pair, so "1;k:v;" has one pair too many.
  for (const char* text :
       {"1;k:vx;", "1;k:v;", "x;k:v", "-1", "2;k:v", "1;k", "1;\"k:v", "1;k:v\"", "3"}) {
    EXPECT_THROW(TStringStringMap::CreateFromString(text), EParseException) << text;
  }
}

TEST(TIntStringMap, ReadsNumberedTextsWithEitherSeparator) {
  const auto map = TIntStringMap::CreateFromString("3;0:Fehler;1:\"a;b\";-7:");
  ASSERT_EQ(map.Count(), 3u);
  EXPECT_EQ(map.Lookup(0), "Fehler");
  EXPECT_EQ(map.Lookup(1), "a;b");
  EXPECT_EQ(map.KeyAt(2), -7);
  EXPECT_EQ(map.Lookup(99), "");
  EXPECT_EQ(TIntStringMap::CreateFromString(map.SaveToString()).SaveToString(), map.SaveToString());
  EXPECT_THROW(TIntStringMap::CreateFromString("1;x:v"), EParseException);
}

TEST(TStringObjectMap, RemoveKeyHandsTheObjectBack) {
  TStringObjectMap<int> map;
  auto seven = std::make_shared<int>(7);
  map.Put("seven", seven);
  map.Put("eight", std::make_shared<int>(8));
  // RemoveKey returns the stored pointer itself, and null once the key is gone.
  EXPECT_EQ(map.RemoveKey("seven"), seven);
  EXPECT_EQ(map.RemoveKey("seven"), nullptr);
  ASSERT_EQ(map.Count(), 1u);
  EXPECT_EQ(*map.Lookup("eight"), 8);
  EXPECT_EQ(map.Lookup("nine"), nullptr);
}

}  // namespace
}  // namespace kx::foundation
