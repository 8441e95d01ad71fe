#include "rpc_server/query_string.h"

#include <gtest/gtest.h>

namespace kx::rpc_server {
namespace {

TEST(QueryString, DecodesPairsInOrder) {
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
  for (std::size_t i = 0; i <= kMaxParameters; ++i) many += "p" + std::to_string(i) + "=1&";
  EXPECT_FALSE(ParseQuery(many).has_value());
}

}  // namespace
}  // namespace kx::rpc_server
