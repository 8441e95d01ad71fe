/*
 * Tests the query-string and plain-parameter parsers, which return nothing for malformed or
 * overlong input.
 */
#include "rpc_server/query_string.h"

#include <gtest/gtest.h>

namespace kx::rpc_server {
namespace {

TEST(QueryString, DecodesPairsInOrder) {
  // The empty pair between && is skipped, giving 3 pairs; %22, + and %20 decode to a quote and two
  // spaces, and flag counts as a pair without a value.
  const auto query = ParseQuery("cmd=800&params=3;0:1;1:%22Kavalonix+Proxy%20Test%22;&&flag");
  ASSERT_TRUE(query.has_value());
  ASSERT_EQ(query->Count(), 3u);
  EXPECT_EQ(query->Lookup("cmd"), "800");
  EXPECT_EQ(query->Lookup("params"), "3;0:1;1:\"Kavalonix Proxy Test\";");
  EXPECT_TRUE(query->Contains("flag"));
}

TEST(QueryString, RefusesBrokenEscapesAndTooManyPairs) {
  for (const char* text : {"a=%", "a=%4", "a=%zz", "%=1"}) {
    EXPECT_FALSE(ParseQuery(text).has_value()) << text;
  }
  std::string many;
  // kMaxParameters + 1 pairs, one over the limit.
  for (std::size_t i = 0; i <= kMaxParameters; ++i) many += "p" + std::to_string(i) + "=1&";
  EXPECT_FALSE(ParseQuery(many).has_value());
}

TEST(QueryString, PlainParametersAreBoundedBeforeParsingAndNeverRepeated) {
  const auto parameters = ParsePlainParameters("3;0:1;9999:4;1:\"Kavalonix Proxy Test\";");
  ASSERT_TRUE(parameters.has_value());
  EXPECT_EQ(parameters->Lookup(1), "Kavalonix Proxy Test");
  EXPECT_TRUE(ParsePlainParameters("").has_value());
  // A huge announced count is refused before a single entry is read, however short the text.
  for (const char* text : {"2;1:a;1:b", "65;1:a", "2000000000;", "x;1:a", "2;1:a"}) {
    EXPECT_FALSE(ParsePlainParameters(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace kx::rpc_server
