/*
 * Checks how ShapeRpcRequest chooses between GET and POST for a call URL. With the GET switch on,
 * a URL of up to 1994 characters is sent unchanged as a GET with no-cache headers. A longer URL,
 * or any URL when the switch is off, is cut at its first '?', and the query is posted as an
 * octet-stream body.
 */
#include "http/rpc_request_shape.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace kx::http {
namespace {

using ::testing::ElementsAre;

// A call URL of exactly length characters.
std::string CallUrl(std::size_t length) {
  const std::string base = "http://kx.example/kxserver?";
  // The length must be at least the length of base, or the subtraction wraps around.
  return base + std::string(length - base.size(), 'A');
}

TEST(ShapeRpcRequestTest, ShortURLGoesAsGetAndLongOneAsPost) {
  const std::string short_url = CallUrl(1994);
  const RpcRequestShape get = ShapeRpcRequest(short_url, true);
  EXPECT_EQ(get.method, "GET");
  EXPECT_EQ(get.url, short_url);
  EXPECT_EQ(get.body, "");
  EXPECT_THAT(get.headers, ElementsAre("Cache-Control: no-cache", "Pragma: no-cache"));

  const std::string long_url = CallUrl(1995);
  const RpcRequestShape post = ShapeRpcRequest(long_url, true);
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.url, "http://kx.example/kxserver");
  EXPECT_EQ(post.body, long_url.substr(long_url.find('?') + 1));
  EXPECT_THAT(post.headers, ElementsAre("Content-Type: application/octet-stream",
                                        "Cache-Control: no-cache", "Pragma: no-cache"));
}

TEST(ShapeRpcRequestTest, WithoutTheGetSwitchEverythingIsPosted) {
  // The URL is cut at the first '?', so a later '?' stays in the body.
  const RpcRequestShape shape = ShapeRpcRequest("http://kx.example/kxserver?abc?d", false);
  EXPECT_EQ(shape.method, "POST");
  EXPECT_EQ(shape.url, "http://kx.example/kxserver");
  EXPECT_EQ(shape.body, "abc?d");
}

// A URL with no '?' is still posted when it is long, but whole and with an empty body.
TEST(ShapeRpcRequestTest, LongURLWithoutQueryIsPostedWhole) {
  const std::string url = "http://kx.example/" + std::string(2000, 'p');
  const RpcRequestShape shape = ShapeRpcRequest(url, true);
  EXPECT_EQ(shape.method, "POST");
  EXPECT_EQ(shape.url, url);
  EXPECT_EQ(shape.body, "");
}

}  // namespace
}  // namespace kx::http
