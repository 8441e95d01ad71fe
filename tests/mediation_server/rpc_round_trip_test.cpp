// The client runtime against the service's RpcServer, joined by a dispatcher that hands each
// URL straight to the server: every byte of both sides' records, ciphers and sign-in runs.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "loopback_service.h"
#include "mediation/rpc/http_rpc_client_runtime.h"
#include "mediation/rpc/rpc_exceptions.h"
#include "mediation_server/rpc_server.h"
#include "platform/system_random.h"
#include "platform/testing/fake_clock.h"
#include "rpc_server/query_string.h"

namespace kx::mediation_server {
namespace {

using mediation::EAnmeldungException;
using mediation::EServersideException;
using mediation::THttpRpc;
using mediation::THttpRpcClientRuntime;
using test::Deployment;
using test::LoopbackDispatcher;

// The URL handed to the client runtime; the loopback dispatcher passes each URL it gets to the
// server, and the client keeps its call counter per URL, which is why CallCounter is asked with
// this same text.
constexpr char kServer[] = "http://mediation.test/kxserver";
// Command numbers for the two handlers the fixture registers: kEcho answers, and kFails throws
// every time.
constexpr std::int32_t kEcho = 77;
constexpr std::int32_t kFails = 78;

// Each parameter comes back as a result under its key plus 1000, so parameter 5 returns as result
// 1005. The restart test registers this same handler on its second server.
void RegisterEcho(RpcServer& server) {
  server.Register(kEcho, [](const foundation::TIntStringMap& params, const CallContext&) {
    foundation::TIntStringMap results;
    for (std::size_t i = 0; i < params.Count(); ++i) {
      results.Put(params.KeyAt(i) + 1000, params.ValueAt(i));
    }
    return results;
  });
}

class RpcRoundTrip : public ::testing::Test {
 protected:
  // Members are built in declaration order, not initializer order: random_ and clock_ come first,
  // crypto_ and sessions_ use them, server_ needs both, and dispatcher_ and client_ take server_
  // and dispatcher_ by reference. Moving a field in the class body changes this order.
  RpcRoundTrip()
      : deployment_(test::SharedDeployment()),
        crypto_(random_),
        sessions_(clock_, random_, {}),
        server_(deployment_.server, crypto_, sessions_,
                [this](std::string_view l) { server_log_.emplace_back(l); }),
        dispatcher_(server_),
        client_(deployment_.client, dispatcher_, crypto_, clock_,
                [this](std::string_view l) { client_log_.emplace_back(l); }) {
    RegisterEcho(server_);
    // Throws instead of returning, so the client should get an EServersideException that carries
    // both the error name and the message text.
    server_.Register(
        kFails,
        [](const foundation::TIntStringMap&, const CallContext&) -> foundation::TIntStringMap {
          throw ServerError("EFalschesBeraterPasswortException", "Das Passwort ist falsch.");
        });
  }

  // Counts every dispatched URL that contains "anmeldung1=" and treats each one as a sign-in. A
  // call made without signing in adds nothing to the count.
  int SignIns() const {
    int count = 0;
    for (const auto& url : dispatcher_.urls) count += url.find("anmeldung1=") != std::string::npos;
    return count;
  }

  platform::SystemRandom random_;
  testing::FakeClock clock_;
  Deployment deployment_;
  mediation::RpcCrypto crypto_;
  RpcSessionTable sessions_;
  std::vector<std::string> server_log_, client_log_;
  RpcServer server_;
  LoopbackDispatcher dispatcher_;
  THttpRpcClientRuntime client_;
};

TEST_F(RpcRoundTrip, SignsInOnceAndCarriesParametersAndResultsBothWays) {
  // Three calls on one runtime: the counter is expected to read 1, 2 and 3, and the whole loop to
  // sign in only once.
  for (int i = 1; i <= 3; ++i) {
    THttpRpc call(kEcho);
    // The value holds non-ASCII letters, a semicolon, double quotes and an ampersand, all
    // characters that separate or quote fields. The 3000-byte value in the next parameter tests a
    // long parameter.
    call.SetParameter(5, "Grüße; \"zitiert\" & mehr");
    call.SetParameter(6, std::string(3000, 'x'));
    client_.Call(call, kServer);
    EXPECT_EQ(call.Result(1005), "Grüße; \"zitiert\" & mehr");
    EXPECT_EQ(call.Result(1006).size(), 3000u);
    EXPECT_EQ(client_.CallCounter(kServer), i);
  }
  EXPECT_EQ(SignIns(), 1);
}

TEST_F(RpcRoundTrip, ServerErrorArrivesWithItsNameAndMessage) {
  THttpRpc call(kFails);
  try {
    client_.Call(call, kServer);
    FAIL();
  } catch (const EServersideException& e) {
    EXPECT_EQ(e.error_name(), "EFalschesBeraterPasswortException");
    EXPECT_STREQ(e.what(), "Das Passwort ist falsch.");
  }
}

TEST_F(RpcRoundTrip, IdleSessionIsSignedInAgainAfterItsLifetime) {
  THttpRpc call(kEcho);
  client_.Call(call, kServer);
  // 1801 s is one second past 30 minutes. After that the next call must sign in again, and the
  // counter starts over, so it reads 1 and not 2.
  clock_.Advance(std::chrono::seconds(1801));
  client_.Call(call, kServer);
  EXPECT_EQ(SignIns(), 2);
  EXPECT_EQ(client_.CallCounter(kServer), 1);
}

TEST_F(RpcRoundTrip, SessionTheServerForgotIsSignedInAgainAndResentWithSessionNr) {
  THttpRpc call(kEcho);
  client_.Call(call, kServer);
  // A new session table and server with the same deployment keys know nothing of the client's
  // session. Switching the dispatcher to them makes the client's next call meet a server that has
  // forgotten it.
  RpcSessionTable restarted(clock_, random_, {});
  RpcServer fresh(deployment_.server, crypto_, restarted, nullptr);
  RegisterEcho(fresh);
  dispatcher_.Use(fresh);
  call.SetParameter(1, "nach dem Neustart");
  client_.Call(call, kServer);
  EXPECT_EQ(call.Result(1001), "nach dem Neustart");
  EXPECT_EQ(SignIns(), 2);
  // The last dispatched URL is the call sent again after the second sign-in, and it begins its
  // query with sessionNr.
  EXPECT_NE(dispatcher_.urls.back().find("?sessionNr="), std::string::npos);
}

TEST_F(RpcRoundTrip, ServerWithAnotherKeyIsNotAuthentic) {
  const Deployment other = test::MakeDeployment();
  // This runtime uses the client keys of a different deployment but the same dispatcher and
  // server, so the server's answer to the sign-in cannot be authenticated.
  THttpRpcClientRuntime client(other.client, dispatcher_, crypto_, clock_, nullptr);
  THttpRpc call(kEcho);
  try {
    client.Call(call, kServer);
    FAIL();
  } catch (const EAnmeldungException& e) {
    EXPECT_STREQ(e.what(), "Serverauthentifizierung fehlgeschlagen");
  }
}

TEST_F(RpcRoundTrip, ReplayedCallIsRefused) {
  THttpRpc call(kEcho);
  client_.Call(call, kServer);
  // The query is given to HandleQuery directly and not through the dispatcher. This leaves
  // dispatcher_.urls unchanged while the reference `last` is still in use, and it sends the
  // already-answered call again byte for byte.
  const std::string& last = dispatcher_.urls.back();
  const auto query = rpc_server::ParseQuery(last.substr(last.find('?') + 1));
  EXPECT_EQ(server_.HandleQuery(*query), "4");
}

TEST_F(RpcRoundTrip, TwoThreadsCallingAtOnceTakeDistinctCounters) {
  THttpRpc first(kEcho);
  client_.Call(first, kServer);  // sign in before the race
  // Atomic because both threads increment it.
  std::atomic<int> failures = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10; ++i) {
        THttpRpc call(kEcho);
        try {
          client_.Call(call, kServer);
        } catch (const std::exception&) {
          ++failures;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  // 21 is the one call before the race plus 2 threads × 10 calls. Each call must take its own
  // counter value, or the count would be lower, or calls would be refused and raise failures.
  EXPECT_EQ(client_.CallCounter(kServer), 21);
}

TEST_F(RpcRoundTrip, PlainCallCarriesQuotedTextsThroughTheUrl) {
  // Registered with RegisterPlain under command 800 and reached through client_.PlainCall. The
  // handler copies parameter 1 into result 0.
  server_.RegisterPlain(800, [](const foundation::TIntStringMap& params, const CallContext&) {
    foundation::TIntStringMap results;
    results.Put(0, params.Lookup(1));
    return results;
  });
  THttpRpc call(800);
  call.SetParameter(0, "1");
  call.SetParameter(9999, "4");
  // The text is sent wrapped in double quotes. The handler returns it unchanged, so the quotes
  // missing from the expected result were removed between the client and the handler.
  call.SetParameter(1, "\"Kavalonix Proxy Test\"");
  client_.PlainCall(call, kServer);
  EXPECT_EQ(call.Result(0), "Kavalonix Proxy Test");
}

}  // namespace
}  // namespace kx::mediation_server
