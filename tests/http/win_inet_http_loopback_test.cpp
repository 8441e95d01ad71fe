// The client against real servers on 127.0.0.1: answers, deadline, cancel test, credentials,
// limits, the RPC request rule and the server failover.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/mime_base64.h"
#include "http/error_numbers.h"
#include "http/rpc_request_shape.h"
#include "http/win_inet_http.h"
#include "support/loopback_socket.h"
#include "support/silent_server.h"
#include "support/test_context.h"
#include "support/test_http_server.h"

namespace kx::http {
namespace {

using ::testing::IsEmpty;

// Each test gets a fresh server and context, so the recorded requests and the failover counter
// start empty.
class WinInetHttpLoopbackTest : public ::testing::Test {
 protected:
  test::TestHttpServer server_;
  test::TestContext test_;
  HttpContext& context_ = test_.context;
};

// Checks both what the client parsed out of the URL and the answer, and what the server saw. The
// headers the client must not add to a plain GET read as empty.
TEST_F(WinInetHttpLoopbackTest, GetDeliversStatusHeadersAndBody) {
  tWinInetHttp http(context_);
  http.Request(server_.Url("/echo?a=1"));
  EXPECT_EQ(http.Status(), 200);
  EXPECT_EQ(http.StatusText(), "OK");
  EXPECT_EQ(http.ResponseBody(), "echo");
  ASSERT_FALSE(http.ResponseHeaders().empty());
  EXPECT_EQ(http.ResponseHeaders().front(), "HTTP/1.1 200 OK");
  EXPECT_EQ(http.Host(), "127.0.0.1");
  EXPECT_EQ(http.Port(), server_.Port());
  EXPECT_EQ(http.Path(), "/echo");
  EXPECT_EQ(http.Extra(), "?a=1");

  const test::RecordedRequest seen = server_.Last();
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.target, "/echo?a=1");
  EXPECT_EQ(seen.Header("User-Agent"), "kx-WinInet Client");
  EXPECT_EQ(seen.Header("Cache-Control"), "no-cache");
  EXPECT_EQ(seen.Header("Pragma"), "no-cache");
  EXPECT_EQ(seen.Header("Content-Type"), "");
  EXPECT_EQ(seen.Header("Expect"), "");
}

TEST_F(WinInetHttpLoopbackTest, AgentTextOfLoadWinInetReachesTheServer) {
  // Only the first non-empty agent text is kept, so the later call changes nothing that reaches
  // the server.
  context_.LoadWinInet("Mozilla/4.0 (compatible; kx test)");
  context_.LoadWinInet("Later/1.0");
  tWinInetHttp http(context_);
  http.Request(server_.Url("/echo"));
  EXPECT_EQ(server_.Last().Header("User-Agent"), "Mozilla/4.0 (compatible; kx test)");
}

TEST_F(WinInetHttpLoopbackTest, NoContentAnswerIsNoErrorAndHasNoBody) {
  tWinInetHttp http(context_);
  http.Request(server_.Url("/empty"));
  EXPECT_EQ(http.Status(), 204);
  EXPECT_THAT(http.ResponseBody(), IsEmpty());
}

TEST_F(WinInetHttpLoopbackTest, HttpErrorStatusComesWithItsText) {
  tWinInetHttp http(context_);
  http.Request(server_.Url("/status/404"));
  EXPECT_EQ(http.Status(), 404);
  EXPECT_EQ(http.ErrorText(404), "Not Found");
  EXPECT_EQ(http.ResponseBody(), "status");
}

// The first response header is the status line of the final answer, not the one of the 302.
TEST_F(WinInetHttpLoopbackTest, RedirectIsFollowed) {
  tWinInetHttp http(context_);
  http.Request(server_.Url("/redirect"));
  EXPECT_EQ(http.Status(), 200);
  EXPECT_EQ(http.ResponseBody(), "echo");
  EXPECT_EQ(http.ResponseHeaders().front(), "HTTP/1.1 200 OK");
}

TEST_F(WinInetHttpLoopbackTest, RedirectToAnotherHostIsNotFollowed) {
  tWinInetHttp http(context_);
  http.Request(server_.Url("/redirect-away"));
  EXPECT_EQ(http.Status(), 302);
  EXPECT_THAT(http.ResponseBody(), IsEmpty());
  // No recorded request for /echo shows the redirect was not followed, even though "localhost"
  // reaches the same server.
  for (const auto& request : server_.Requests()) EXPECT_NE(request.target, "/echo");
}

TEST_F(WinInetHttpLoopbackTest, PostCarriesTheBodyAndTheCallersContentType) {
  tWinInetHttp http(context_);
  http.SetMethod("POST");
  http.RequestHeaders() = {"Content-Type: application/text-plain"};
  // The body holds a zero byte and 0xFF, and its explicit length is 9, so the test checks that
  // binary bodies arrive whole.
  http.RequestBody() = std::string("\x01\x00\xFFpacket", 9);
  http.Request(server_.Url("/echo"));
  EXPECT_EQ(http.Status(), 200);
  const test::RecordedRequest seen = server_.Last();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.body, std::string("\x01\x00\xFFpacket", 9));
  EXPECT_EQ(seen.Header("Content-Type"), "application/text-plain");
}

TEST_F(WinInetHttpLoopbackTest, RpcRuleSwitchesFromGetToPostAt1995Characters) {
  for (const std::size_t length : {std::size_t{1994}, std::size_t{1995}}) {
    const std::string prefix = server_.Url("/echo?");
    const std::string url = prefix + std::string(length - prefix.size(), 'Q');
    ASSERT_EQ(url.size(), length);
    tWinInetHttp http(context_);
    const RpcRequestShape shape = ShapeRpcRequest(url, true);
    shape.ApplyTo(http);
    http.Request(shape.url);
    ASSERT_EQ(http.Status(), 200) << length;

    const test::RecordedRequest seen = server_.Last();
    const std::string query(length - prefix.size(), 'Q');
    if (length == 1994) {
      EXPECT_EQ(seen.method, "GET");
      EXPECT_EQ(seen.target, "/echo?" + query);
      EXPECT_EQ(seen.body, "");
    } else {
      EXPECT_EQ(seen.method, "POST");
      EXPECT_EQ(seen.target, "/echo");
      EXPECT_EQ(seen.body, query);
      EXPECT_EQ(seen.Header("Content-Type"), "application/octet-stream");
    }
    EXPECT_EQ(seen.Header("Cache-Control"), "no-cache");
    EXPECT_EQ(seen.Header("Pragma"), "no-cache");
  }
}

// The object's 300 ms replaces the context's 10000 ms default. The silent server never answers, so
// the wait ends in kErrorTimeout with no body.
TEST_F(WinInetHttpLoopbackTest, ServerThatNeverAnswersEndsWithTimeout) {
  test::SilentServer silent;
  tWinInetHttp http(context_);
  http.SetTimeoutMs(300);
  http.Request(silent.Url());
  EXPECT_EQ(http.Status(), kErrorTimeout);
  EXPECT_THAT(http.ResponseBody(), IsEmpty());
}

TEST_F(WinInetHttpLoopbackTest, CancelTestStopsAWaitingRequest) {
  test::SilentServer silent;
  tWinInetHttp http(context_);
  int asked = 0;
  // The test returns true on calls 1 and 2 and false on call 3. Status cancelled with asked at 3
  // shows that a false answer ends the request and the client does not ask again.
  http.SetCancelTest([&asked] { return ++asked < 3; });
  http.Request(silent.Url());
  EXPECT_EQ(http.Status(), kErrorCancelled);
  EXPECT_EQ(asked, 3);
}

TEST_F(WinInetHttpLoopbackTest, RefusedConnectionIsCannotConnect) {
  tWinInetHttp http(context_);
  // Nothing listens on this port, so the connect is refused.
  http.Request("http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort()) + "/");
  EXPECT_EQ(http.Status(), kErrorCannotConnect);
  EXPECT_EQ(http.ErrorText(http.Status()), "Keine Verbindung zum Server möglich");
}

TEST_F(WinInetHttpLoopbackTest, SecureRequestToAPlainServerFailsInTheHandshake) {
  tWinInetHttp http(context_);
  // Speaking TLS to the plain HTTP port fails in the handshake. The explicit port is kept as
  // parsed.
  http.Request("https://127.0.0.1:" + std::to_string(server_.Port()) + "/echo");
  EXPECT_EQ(http.Status(), kErrorSecureChannel);
  EXPECT_EQ(http.Port(), server_.Port());
}

TEST_F(WinInetHttpLoopbackTest, ServerCredentialsAnswerABasicChallenge) {
  tWinInetHttp http(context_);
  // The same object first gets the 401 challenge, then answers it once credentials are set.
  http.Request(server_.Url("/auth"));
  EXPECT_EQ(http.Status(), 401);

  http.SetServerCredentials(std::string(test::kServerUser), std::string(test::kServerPassword));
  http.Request(server_.Url("/auth"));
  EXPECT_EQ(http.Status(), 200);
  EXPECT_EQ(http.ResponseBody(), "welcome");
  EXPECT_EQ(server_.Last().Header("Authorization"),
            "Basic " + foundation::MimeBase64Encode("srvuser:srv-secret",
                                                    foundation::MimeBase64Alphabet::kMime));
}

// With a limit of 1000, exactly 1000 bytes pass, whether sent with a Content-Length or chunked.
// One byte more, or an oversized chunked answer, is refused and leaves an empty body.
TEST_F(WinInetHttpLoopbackTest, AnswerBeyondTheLimitIsRefused) {
  const struct {
    const char* path;
    int status;
    std::size_t body;
  } cases[] = {
      {"/bytes/1000", 200, 1000},
      {"/bytes/1001", kErrorInvalidServerResponse, 0},
      {"/chunked/1000", 200, 1000},
      {"/chunked/5000", kErrorInvalidServerResponse, 0},
  };
  for (const auto& c : cases) {
    tWinInetHttp http(context_);
    http.SetResponseLimit(1000);
    http.Request(server_.Url(c.path));
    EXPECT_EQ(http.Status(), c.status) << c.path;
    EXPECT_EQ(http.ResponseBody().size(), c.body) << c.path;
  }
}

TEST_F(WinInetHttpLoopbackTest, BodyTextEndsAtTheFirstZeroByte) {
  tWinInetHttp http(context_);
  http.Request(server_.Url("/text"));
  ASSERT_EQ(http.Status(), 200);
  // ResponseBody keeps all 9 bytes. BodyText stops at the zero byte and converts the Windows-1252
  // bytes before it.
  EXPECT_EQ(http.ResponseBody().size(), 9u);
  EXPECT_EQ(http.BodyText(), "Grüß");
}

TEST_F(WinInetHttpLoopbackTest, CheckConnectionAsksWithHeadAndRestoresTheRequest) {
  tWinInetHttp http(context_);
  http.SetMethod("POST");
  http.RequestBody() = "payload";
  EXPECT_TRUE(http.CheckConnection());
  EXPECT_THAT(server_.Requests(), IsEmpty());

  EXPECT_TRUE(http.CheckConnection(server_.Url("/status/302")));
  const test::RecordedRequest seen = server_.Last();
  EXPECT_EQ(seen.method, "HEAD");
  EXPECT_EQ(seen.Header("Accept"), "text/*");
  EXPECT_FALSE(http.CheckConnection(server_.Url("/status/404")));
  EXPECT_FALSE(
      http.CheckConnection("http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort()) + "/"));

  EXPECT_EQ(http.Method(), "POST");
  EXPECT_EQ(http.RequestBody(), "payload");
  EXPECT_THAT(http.AcceptTypes(), IsEmpty());
}

TEST_F(WinInetHttpLoopbackTest, ThreeUnreachableRequestsSendTheNextOneToTheThirdAlternative) {
  // The context reads this atomic through its callback, so the switch takes effect without
  // rebuilding the context.
  test_.failover_enabled = true;
  const std::string unreachable =
      "http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort()) + "/";
  tWinInetHttp http(context_);
  // Each refused request moves the shared counter by one, up to 3 here.
  for (int i = 0; i < 3; ++i) http.Request(unreachable);
  EXPECT_EQ(context_.Failover().Counter(), 3);

  // "h3.localhost" is a name below localhost, which libcurl answers with the loopback address.
  http.Request("http://localhost:" + std::to_string(server_.Port()) + "/echo");
  EXPECT_EQ(http.Status(), 200);
  // After three failures the "localhost" request goes to the third alternative name, as the Host
  // header on the server shows.
  EXPECT_EQ(http.Host(), "h3.localhost");
  EXPECT_EQ(server_.Last().Header("Host"), "h3.localhost:" + std::to_string(server_.Port()));

  http.Request(server_.Url("/echo"));
  EXPECT_EQ(http.Status(), 200);
  EXPECT_EQ(server_.Last().Header("Host"), "127.0.0.1:" + std::to_string(server_.Port()));
}

// With the switch off, a refused connection leaves the counter at 0.
TEST_F(WinInetHttpLoopbackTest, FailuresDoNotMoveTheCounterWhileTheSwitchIsOff) {
  tWinInetHttp http(context_);
  http.Request("http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort()) + "/");
  EXPECT_EQ(http.Status(), kErrorCannotConnect);
  EXPECT_EQ(context_.Failover().Counter(), 0);
}

// Four threads each own a tWinInetHttp on the shared context. All 40 requests must succeed, which
// the atomic ok counter tallies.
TEST_F(WinInetHttpLoopbackTest, ObjectsOnSeveralThreadsRunAtOnce) {
  constexpr int kThreads = 4;
  constexpr int kRequests = 10;
  std::atomic<int> ok{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      tWinInetHttp http(context_);
      for (int i = 0; i < kRequests; ++i) {
        http.Request(server_.Url("/echo"));
        if (http.Status() == 200 && http.ResponseBody() == "echo") ++ok;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(ok.load(), kThreads * kRequests);
}

}  // namespace
}  // namespace kx::http
