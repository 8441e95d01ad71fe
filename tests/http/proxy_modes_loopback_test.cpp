// The three proxy modes and the proxy credentials, through the test forward proxy. The proxy
// forwards to 127.0.0.1 whatever host a request names, so a request for "origin.invalid" can
// only succeed by going through it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/mime_base64.h"
#include "http/win_inet_http.h"
#include "support/forward_proxy.h"
#include "support/scoped_env.h"
#include "support/test_context.h"
#include "support/test_http_server.h"

namespace kx::http {
namespace {

using ::testing::IsEmpty;

// Builds the Proxy-Authorization or Authorization value that the forward proxy and the tests
// compare against, so both sides use the same Base64 encoding.
std::string Basic(const std::string& user_password) {
  return "Basic " +
         foundation::MimeBase64Encode(user_password, foundation::MimeBase64Alphabet::kMime);
}

class ProxyModesLoopbackTest : public ::testing::Test {
 protected:
  // Each ScopedEnv is kept in environment_ for the life of the fixture, so the variables stay
  // unset through every request the test makes.
  ProxyModesLoopbackTest() {
    // Whatever proxy the machine running the tests has must not leak in.
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"}) {
      environment_.push_back(std::make_unique<test::ScopedEnv>(name, std::nullopt));
    }
  }

  // A URL only the proxy can reach.
  std::string ViaProxyOnly(const std::string& path) const {
    return "http://origin.invalid:" + std::to_string(server_.Port()) + path;
  }

  std::vector<std::unique_ptr<test::ScopedEnv>> environment_;
  test::TestHttpServer server_;
  test::ForwardProxy proxy_;
  test::TestContext test_;
  // Binds to the context owned by test_, which is declared before it and so is already
  // constructed.
  HttpContext& context_ = test_.context;
};

TEST_F(ProxyModesLoopbackTest, NamedProxyFromTheSettingCarriesTheRequest) {
  context_.ProxySettings().Set("127.0.0.1", proxy_.Port());
  tWinInetHttp http(context_);
  http.Request(ViaProxyOnly("/echo?x=1"));
  EXPECT_EQ(http.Status(), 200);
  EXPECT_EQ(http.ResponseBody(), "echo");
  EXPECT_EQ(http.Proxy(), "127.0.0.1");
  EXPECT_EQ(http.ProxyPort(), proxy_.Port());

  const auto seen = proxy_.Requests();
  ASSERT_EQ(seen.size(), 1u);
  // The proxy receives the absolute URL, while the server receives only the path and query, which
  // shows that the proxy rewrote the request line.
  EXPECT_EQ(seen[0].request_line, "GET " + ViaProxyOnly("/echo?x=1") + " HTTP/1.1");
  EXPECT_EQ(server_.Last().target, "/echo?x=1");
}

TEST_F(ProxyModesLoopbackTest, HostsOfTheBypassListGoDirect) {
  context_.ProxySettings().Set("127.0.0.1", proxy_.Port());
  context_.ProxySettings().SetNoProxyList("*.corp.example 127.0.0.1");
  tWinInetHttp http(context_);

  http.Request(server_.Url("/echo"));
  EXPECT_EQ(http.Status(), 200);
  EXPECT_THAT(proxy_.Requests(), IsEmpty());

  http.Request(ViaProxyOnly("/echo"));
  EXPECT_EQ(http.Status(), 200);
  // "origin.invalid" is not on the list, so this request still goes through the proxy and is its
  // first one.
  EXPECT_EQ(proxy_.Requests().size(), 1u);
}

TEST_F(ProxyModesLoopbackTest, DirectIgnoresTheEnvironmentAndStarFollowsIt) {
  const test::ScopedEnv http_proxy("http_proxy",
                                   "http://127.0.0.1:" + std::to_string(proxy_.Port()));
  tWinInetHttp http(context_);  // no setting: direct
  http.Request(server_.Url("/echo"));
  EXPECT_EQ(http.Status(), 200);
  EXPECT_THAT(proxy_.Requests(), IsEmpty());

  // A host of "*" with port 0 makes the next request follow the http_proxy variable. The change is
  // made after http was built, yet the next request still uses it.
  context_.ProxySettings().Set("*", 0);
  http.Request(ViaProxyOnly("/echo"));
  EXPECT_EQ(http.Status(), 200);
  ASSERT_EQ(proxy_.Requests().size(), 1u);
  EXPECT_EQ(proxy_.Requests()[0].request_line, "GET " + ViaProxyOnly("/echo") + " HTTP/1.1");
}

TEST_F(ProxyModesLoopbackTest, CredentialsReachTheProxyAndTheServer) {
  // This proxy insists on credentials; the user name contains a space, so the Base64 text must
  // cover "px user:px-secret" exactly.
  test::ForwardProxy guarded("px user", "px-secret");
  context_.ProxySettings().Set("127.0.0.1", guarded.Port());
  context_.ProxySettings().SetProxyCredentials("px user", "px-secret");
  context_.ProxySettings().SetServerCredentials(std::string(test::kServerUser),
                                                std::string(test::kServerPassword));
  tWinInetHttp http(context_);
  http.Request(ViaProxyOnly("/auth"));
  EXPECT_EQ(http.Status(), 200);
  EXPECT_EQ(http.ResponseBody(), "welcome");
  ASSERT_FALSE(guarded.Requests().empty());
  // back() is used because more than one request may reach the proxy, for example a first attempt
  // that was challenged with 407.
  EXPECT_EQ(guarded.Requests().back().proxy_authorization, Basic("px user:px-secret"));
  // The server credentials pass through the proxy untouched and reach the origin in its own
  // Authorization header.
  EXPECT_EQ(server_.Last().Header("Authorization"), Basic("srvuser:srv-secret"));
}

TEST_F(ProxyModesLoopbackTest, ProxyAskingForCredentialsReportsItsStatus) {
  test::ForwardProxy guarded("px user", "px-secret");
  context_.ProxySettings().Set("127.0.0.1", guarded.Port());
  tWinInetHttp http(context_);
  http.Request(ViaProxyOnly("/echo"));
  // Without proxy credentials the proxy's 407 is reported as the status, and since the proxy
  // forwards nothing, the server sees no request.
  EXPECT_EQ(http.Status(), 407);
  EXPECT_THAT(server_.Requests(), IsEmpty());
}

}  // namespace
}  // namespace kx::http
