// The pieces a request is built from: URL splitting, header lines and the bypass list.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "http/error_numbers.h"
#include "http/proxy_bypass.h"
#include "http/request_headers.h"
#include "http/request_url.h"
#include "http/server_failover.h"

namespace kx::http {
namespace {

using ::testing::ElementsAre;

// Reads the whole URL back from the libcurl URL handle. curl_url_get allocates the text and
// curl_free releases it, and a null result becomes an empty string.
std::string UrlOf(const RequestUrl& url) {
  char* text = nullptr;
  curl_url_get(url.handle.get(), CURLUPART_URL, &text, 0);
  std::string result = text != nullptr ? text : "";
  curl_free(text);
  return result;
}

TEST(SplitRequestUrlTest, TakesTheURLApart) {
  // A null switch turns failover off, so the host is used exactly as given.
  const ServerFailover failover(nullptr);
  // The upper-case scheme is accepted. Everything from the '?' onward, including the '?' itself,
  // goes into extra.
  const RequestUrl plain = SplitRequestUrl("HTTP://kx.example:8080/kxserver?a=1&b=(2)", failover);
  ASSERT_EQ(plain.status, 0);
  EXPECT_FALSE(plain.secure);
  EXPECT_EQ(plain.host, "kx.example");
  EXPECT_EQ(plain.port, 8080);
  EXPECT_EQ(plain.path, "/kxserver");
  EXPECT_EQ(plain.extra, "?a=1&b=(2)");

  const RequestUrl secure = SplitRequestUrl("https://kx.example/", failover);
  ASSERT_EQ(secure.status, 0);
  EXPECT_TRUE(secure.secure);
  // With no port in the URL, https gets 443.
  EXPECT_EQ(secure.port, 443);
  EXPECT_EQ(secure.extra, "");
}

TEST(SplitRequestUrlTest, QueryRunsToTheEndOfTheURL) {
  const RequestUrl url =
      SplitRequestUrl("http://kx.example/p?x=1#not-a-fragment", ServerFailover(nullptr));
  ASSERT_EQ(url.status, 0);
  // Once a query has begun, a '#' stays part of it and is not split off as a fragment, both in
  // extra and in the URL handed to libcurl.
  EXPECT_EQ(url.extra, "?x=1#not-a-fragment");
  EXPECT_EQ(UrlOf(url), "http://kx.example/p?x=1#not-a-fragment");

  const RequestUrl fragment = SplitRequestUrl("http://kx.example/p#frag", ServerFailover(nullptr));
  ASSERT_EQ(fragment.status, 0);
  // Without a query, a fragment is dropped and extra stays empty.
  EXPECT_EQ(fragment.extra, "");
}

// Only http and https schemes are accepted. A missing scheme, a missing host, a port above 65535
// or a NUL inside the URL makes it invalid; the explicit length of 19 keeps the NUL in the string.
TEST(SplitRequestUrlTest, RefusesWhatCannotBeSent) {
  const struct {
    std::string url;
    int status;
  } cases[] = {
      {"ftp://kx.example/file", kErrorUnrecognizedScheme},
      {"gopher://kx.example/", kErrorUnrecognizedScheme},
      {"kx.example/kxserver", kErrorInvalidUrl},
      {"", kErrorInvalidUrl},
      {"http://", kErrorInvalidUrl},
      {"http://kx.example:99999/", kErrorInvalidUrl},
      {std::string("http://kx.example/\0x", 19), kErrorInvalidUrl},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitRequestUrl(c.url, ServerFailover(nullptr)).status, c.status) << c.url;
  }
}

TEST(SplitRequestUrlTest, SendsToTheFailoverHost) {
  // One failure to resolve a name, with the switch on, sets the counter to 1. The host becomes
  // "h1." plus the original name, while the port, the path and the query stay as they were.
  ServerFailover failover([] { return true; });
  failover.NoteStatus(kErrorNameNotResolved);
  const RequestUrl url = SplitRequestUrl("http://kx.example:81/kxserver?q", failover);
  ASSERT_EQ(url.status, 0);
  EXPECT_EQ(url.host, "h1.kx.example");
  EXPECT_EQ(UrlOf(url), "http://h1.kx.example:81/kxserver?q");
}

TEST(CompleteRequestHeadersTest, AddsAcceptAndNoCacheAndSuppressesLibraryDefaults) {
  // The empty header line and the empty accept type are dropped, and the remaining types are
  // joined with ", ". The empty "Content-Type:" and "Expect:" lines stop libcurl from sending its
  // own values.
  const auto lines = CompleteRequestHeaders({"X-Kx: 1", ""}, {"text/*", "", "application/json"});
  ASSERT_TRUE(lines.has_value());
  EXPECT_THAT(*lines,
              ElementsAre("X-Kx: 1", "Accept: text/*, application/json", "Cache-Control: no-cache",
                          "Pragma: no-cache", "Content-Type:", "Expect:"));
}

TEST(CompleteRequestHeadersTest, CallersFieldsWinWithoutRegardToCase) {
  const auto lines = CompleteRequestHeaders(
      {"cache-control: max-age=0", "PRAGMA: x", "Content-Type: application/octet-stream"}, {});
  ASSERT_TRUE(lines.has_value());
  EXPECT_THAT(*lines, ElementsAre("cache-control: max-age=0", "PRAGMA: x",
                                  "Content-Type: application/octet-stream", "Expect:"));
}

// A CR, an LF, a NUL or a missing colon in any header line, or a line break in an accept type,
// makes the whole call return no value.
TEST(CompleteRequestHeadersTest, RefusesLinesThatCouldSmuggleHeaders) {
  EXPECT_FALSE(CompleteRequestHeaders({"X-A: 1\r\nX-B: 2"}, {}).has_value());
  EXPECT_FALSE(CompleteRequestHeaders({"X-A: 1\n"}, {}).has_value());
  EXPECT_FALSE(CompleteRequestHeaders({std::string("X-A: \0", 6)}, {}).has_value());
  EXPECT_FALSE(CompleteRequestHeaders({"NoColon"}, {}).has_value());
  EXPECT_FALSE(CompleteRequestHeaders({}, {"text/*\r\nX-B: 2"}).has_value());
}

TEST(CompleteRequestHeadersTest, SendsAtMostAHundredAcceptTypes) {
  const std::vector<std::string> types(150, "a/b");
  const auto lines = CompleteRequestHeaders({}, types);
  ASSERT_TRUE(lines.has_value());
  const std::string& accept = lines->front();
  // The 150 types are cut to 100, which are joined by 99 commas.
  EXPECT_EQ(std::count(accept.begin(), accept.end(), ','), 99);
}

// Spaces, tabs, semicolons and commas all become commas. The leading '*' of a wildcard such as
// "*.corp.example" is removed, leaving ".corp.example". "<local>" is dropped, and a lone "*" is
// kept as it is.
TEST(CurlNoProxyListTest, ReadsOurListsInLibcurlsForm) {
  const struct {
    const char* bypass;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"intranet.example", "intranet.example"},
      {"a.example  *.corp.example\t10.0.0.1", "a.example,.corp.example,10.0.0.1"},
      {"a;b,c", "a,b,c"},
      {"<local> a.example", "a.example"},
      {"*", "*"},
  };
  for (const auto& c : cases) EXPECT_EQ(CurlNoProxyList(c.bypass), c.expected) << c.bypass;
}

}  // namespace
}  // namespace kx::http
