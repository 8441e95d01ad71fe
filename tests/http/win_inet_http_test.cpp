// The parts of the client that need no server: defaults, settings, refused requests and texts.

#include "http/win_inet_http.h"

#include <gtest/gtest.h>

#include "http/error_numbers.h"
#include "support/test_context.h"

namespace kx::http {
namespace {

// No server is started: these tests check defaults, settings and requests refused before any
// connection.
class WinInetHttpTest : public ::testing::Test {
 protected:
  test::TestContext test_;
  HttpContext& context_ = test_.context;
};

TEST_F(WinInetHttpTest, StartsWithTheDocumentedDefaults) {
  // The object takes its time-out from the context's callback when it is built, here 2500.
  test_.timeout_ms = 2500;
  tWinInetHttp http(context_);
  EXPECT_EQ(http.Method(), "GET");
  EXPECT_EQ(http.Host(), "localhost");
  EXPECT_EQ(http.Port(), 80);
  EXPECT_EQ(http.Proxy(), "");
  EXPECT_EQ(http.ProxyPort(), -1);
  EXPECT_EQ(http.TimeoutMs(), 2500);
  // The default limit is 64 MiB, 67108864 bytes.
  EXPECT_EQ(http.ResponseLimit(), 64u * 1024u * 1024u);
  EXPECT_EQ(http.Status(), 0);
}

TEST_F(WinInetHttpTest, ProxyPortOutsideTheRangeMeansNone) {
  tWinInetHttp http(context_);
  // Setting 8080 before each case shows that 0, -5 and 65536 reset the port to -1 rather than
  // leaving the old value.
  for (int port : {0, -5, 65536}) {
    http.SetProxyPort(8080);
    http.SetProxyPort(port);
    EXPECT_EQ(http.ProxyPort(), -1) << port;
  }
}

TEST_F(WinInetHttpTest, FirstNonEmptyUserAgentStays) {
  EXPECT_EQ(context_.UserAgent(), "kx-WinInet Client");
  // Every call returns kLibraryLevel. An empty agent keeps the default text, and only the first
  // non-empty one is stored.
  EXPECT_EQ(context_.LoadWinInet(""), HttpContext::kLibraryLevel);
  EXPECT_EQ(context_.UserAgent(), "kx-WinInet Client");
  EXPECT_EQ(context_.LoadWinInet("Agent/1"), HttpContext::kLibraryLevel);
  EXPECT_EQ(context_.LoadWinInet("Agent/2"), HttpContext::kLibraryLevel);
  EXPECT_EQ(context_.UserAgent(), "Agent/1");
}

// Failover is on, so a counter still at 0 at the end shows that refused requests do not count as
// unreachable. The cases cover a bad URL, a non-HTTP scheme, a header entry with a CRLF inside,
// and a method with a space or none at all.
TEST_F(WinInetHttpTest, RefusedRequestsReportTheirNumberAndAreNotCountedAsUnreachable) {
  test_.failover_enabled = true;
  const struct {
    const char* url;
    const char* method;
    std::vector<std::string> headers;
    int status;
  } cases[] = {
      {"no url at all", "GET", {}, kErrorInvalidUrl},
      {"ftp://kx.example/", "GET", {}, kErrorUnrecognizedScheme},
      {"http://127.0.0.1:9/", "GET", {"X-A: 1\r\nX-B: 2"}, kErrorInvalidHeader},
      {"http://127.0.0.1:9/", "GE T", {}, kErrorInvalidOperation},
      {"http://127.0.0.1:9/", "", {}, kErrorInvalidOperation},
  };
  for (const auto& c : cases) {
    tWinInetHttp http(context_);
    http.SetMethod(c.method);
    http.RequestHeaders() = c.headers;
    http.Request(c.url);
    EXPECT_EQ(http.Status(), c.status) << c.url << " " << c.method;
    EXPECT_EQ(http.ErrorText(c.status), ErrorNumberText(c.status));
  }
  EXPECT_EQ(context_.Failover().Counter(), 0);
}

TEST_F(WinInetHttpTest, BodyFromTextIsSentAsWindows1252) {
  tWinInetHttp http(context_);
  http.SetBody("Grüße");
  // The literal is split because "\xDFe" would read as one longer hex escape.
  EXPECT_EQ(http.RequestBody(),
            "Gr\xFC\xDF"
            "e");
}

TEST_F(WinInetHttpTest, ErrorTextForAnHttpStatusWithoutAnswer) {
  tWinInetHttp http(context_);
  // Without an answer from a server, an HTTP status gets a generic text. An error number keeps its
  // own stored text.
  EXPECT_EQ(http.ErrorText(404), "HTTP-Status 404");
  EXPECT_EQ(http.ErrorText(kErrorCannotConnect), "Keine Verbindung zum Server möglich");
}

}  // namespace
}  // namespace kx::http
