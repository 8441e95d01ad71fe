/*
 * Tests the socket registry with probe sockets that own no descriptor. Covers id assignment and
 * wrap-around, deletion put off to a later pass, posted tasks, and the order of error reports.
 * ClientOpenTest then checks that client sockets never call back from inside Open, that a second
 * Open is refused and its lookup cancelled, and how lookup results become error codes. The
 * fixture's fake name lookup lets tests inspect pending hosts and complete them by hand.
 */
#include "net/socket_registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/client_sock.h"
#include "net/socket_errors.h"
#include "net/tcp_client_sock.h"
#include "net/tcp_via_proxy_client_sock.h"
#include "support/net_fixture.h"

namespace kx::net {
namespace {

// A socket without a descriptor that tells when its object is gone.
class ProbeSock final : public TClientSock {
 public:
  // The flag that destroyed_ points to must outlive the probe, whose deletion can happen on a
  // later reactor pass.
  ProbeSock(SocketRegistry& registry, bool* destroyed)
      : TClientSock(registry, 1), destroyed_(destroyed) {}
  ~ProbeSock() override { *destroyed_ = true; }
  // Open only records the host, so no lookup or connect is started.
  void Open(std::string host) override { SetHost(std::move(host)); }
  // Gives tests a way to reach the error path directly.
  void Fail(int code) { ReportError(code); }

 private:
  bool* destroyed_;
};

class SocketRegistryTest : public test::NetFixture {
 protected:
  // Records the handlers' calls in order, and whether the socket was still registered.
  SocketCallbacks Recording() {
    SocketCallbacks callbacks;
    callbacks.on_before_error = [this](TSock& socket, int code) {
      // Each record notes whether the socket was still registered at the time of the call, which
      // shows the order of reporting and freeing.
      calls_.push_back("before " + std::to_string(code) +
                       (registry_.FindSock(socket.Id()) ? " registered" : " gone"));
    };
    callbacks.on_error = [this](SockId id, std::int32_t connection, int code) {
      calls_.push_back("error " + std::to_string(connection) + " " + std::to_string(code) +
                       (registry_.FindSock(id) ? " registered" : " gone"));
    };
    return callbacks;
  }

  bool destroyed_ = false;
  std::vector<std::string> calls_;
};

TEST_F(SocketRegistryTest, IdsCountUpAndFreedSocketsAreNotFound) {
  bool a_gone = false;
  bool b_gone = false;
  ProbeSock& a = registry_.Create<ProbeSock>(&a_gone);
  ProbeSock& b = registry_.Create<ProbeSock>(&b_gone);
  // Ids start at 1 and go up by one for each new socket.
  EXPECT_EQ(a.Id(), 1u);
  EXPECT_EQ(b.Id(), 2u);
  EXPECT_EQ(registry_.FindSock(1), &a);
  EXPECT_EQ(registry_.Find<ProbeSock>(2), &b);
  // Free unregisters the socket at once, so lookups and sends by id fail right away.
  b.Free();
  EXPECT_EQ(registry_.FindSock(2), nullptr);
  EXPECT_EQ(registry_.Count(), 1u);
  EXPECT_FALSE(registry_.SendFrameTo(2, {}, false));
  EXPECT_FALSE(b_gone);  // a socket may free itself mid-handler: deleted on the next dispatch
  // One dispatch runs the posted deletion.
  reactor_.RunOnce(0);
  EXPECT_TRUE(b_gone);
  EXPECT_FALSE(a_gone);
}

TEST(SocketRegistryWrapTest, IdZeroIsSkippedWhenTheCounterWraps) {
  testing::FakeClock clock;
  platform::Reactor reactor(clock);
  test::FakeNameLookup lookup;
  // The counter starts at 0xFFFFFFFE. The next id is 0xFFFFFFFF, and the one after it passes over
  // 0 to 1.
  SocketRegistry registry(reactor, clock, lookup, nullptr, 0xFFFFFFFEu);
  bool gone = false;
  EXPECT_EQ(registry.Create<ProbeSock>(&gone).Id(), 0xFFFFFFFFu);
  EXPECT_EQ(registry.Create<ProbeSock>(&gone).Id(), 1u);
}

TEST_F(SocketRegistryTest, SendingIsIgnoredUntilTheSocketMaySend) {
  ProbeSock& socket = registry_.Create<ProbeSock>(&destroyed_);
  const std::uint8_t body[] = {1, 2, 3};
  // SendFrameTo returns true because the id is registered, yet the idle socket leaves its state
  // unchanged, and a direct SendFrame returns false.
  EXPECT_TRUE(registry_.SendFrameTo(socket.Id(), body, false));
  EXPECT_EQ(socket.State(), SockState::kIdle);
  EXPECT_FALSE(socket.SendFrame(body, false));
}

// Connection 0 gets only on_before_error, while the socket is still registered. Any nonzero
// connection, negative ones included, also reaches on_error, after the socket is gone.
TEST_F(SocketRegistryTest, ReportsBeforeFreeingAndToTheOwnerOnlyWithAConnection) {
  const struct {
    std::int32_t connection;
    std::vector<std::string> expected;
  } cases[] = {
      {0, {"before 10054 registered"}},
      {7, {"before 10054 registered", "error 7 10054 gone"}},
      {-1, {"before 10054 registered", "error -1 10054 gone"}},
  };
  for (const auto& c : cases) {
    calls_.clear();
    ProbeSock& socket = registry_.Create<ProbeSock>(&destroyed_);
    socket.SetCallbacks(Recording());
    socket.SetConnectionId(c.connection);
    const SockId id = socket.Id();
    socket.Fail(kWsaEConnReset);
    EXPECT_EQ(calls_, c.expected) << c.connection;
    EXPECT_EQ(registry_.FindSock(id), nullptr);
  }
}

TEST_F(SocketRegistryTest, PostedTasksReachOnlyLiveSockets) {
  ProbeSock& live = registry_.Create<ProbeSock>(&destroyed_);
  bool other_gone = false;
  ProbeSock& freed = registry_.Create<ProbeSock>(&other_gone);
  std::vector<SockId> reached;
  registry_.PostTo(live.Id(), [&reached](TSock& socket) { reached.push_back(socket.Id()); });
  registry_.PostTo(freed.Id(), [&reached](TSock& socket) { reached.push_back(socket.Id()); });
  const SockId live_id = live.Id();
  freed.Free();
  // When the task for the freed socket runs, its id no longer resolves, so the task is skipped.
  reactor_.RunOnce(0);
  EXPECT_EQ(reached, std::vector<SockId>{live_id});
}

TEST(SocketRegistryLifetimeTest, TasksPostedToAGoneRegistryDoNothing) {
  testing::FakeClock clock;
  platform::Reactor reactor(clock);
  test::FakeNameLookup lookup;
  bool ran = false;
  bool gone = false;
  {
    SocketRegistry registry(reactor, clock, lookup, nullptr);
    ProbeSock& socket = registry.Create<ProbeSock>(&gone);
    registry.PostTo(socket.Id(), [&ran](TSock&) { ran = true; });
    socket.Free();  // its deletion is posted too
  }
  // Destroying the registry deleted the freed socket, and the task still queued on the reactor
  // must do nothing.
  EXPECT_TRUE(gone);
  reactor.RunOnce(0);
  EXPECT_FALSE(ran);
}

class ClientOpenTest : public SocketRegistryTest {};

TEST_F(ClientOpenTest, NeverCallsBackFromInsideOpen) {
  // Builds a proxied client with target port 2000 and proxy port 3128.
  const auto via_proxy = [this](std::string proxy_host) -> TClientSock& {
    http::ProxySetting proxy;
    proxy.host = std::move(proxy_host);
    proxy.port = 3128;
    return registry_.Create<tTcpViaProxyClientSock>(std::uint16_t{2000}, proxy);
  };
  // Each case fails without any lookup: an empty host, a host holding CR LF that could change the
  // request sent to the proxy, and the proxy host *, which stands for system proxy configuration
  // and is refused.
  const struct {
    const char* name;
    std::function<TClientSock&()> make;
    const char* host;
    int code;
  } cases[] = {
      {"empty host",
       [this]() -> TClientSock& { return registry_.Create<tTCPClientSock>(std::uint16_t{2000}); },
       "", kWsaNoData},
      {"server host that could change the request",
       [&]() -> TClientSock& { return via_proxy("p.test"); }, "relay.test\r\nX-Evil: 1",
       kWsaHostNotFound},
      {"system proxy configuration", [&]() -> TClientSock& { return via_proxy("*"); }, "relay.test",
       kWsaNoData},
  };
  for (const auto& c : cases) {
    calls_.clear();
    TClientSock& socket = c.make();
    socket.SetCallbacks(Recording());
    socket.Open(c.host);
    // Nothing is called back synchronously, so the caller can finish its setup after Open.
    EXPECT_TRUE(calls_.empty()) << c.name;
    reactor_.RunOnce(0);
    // The failure is delivered on the next reactor pass.
    EXPECT_EQ(calls_, std::vector<std::string>{"before " + std::to_string(c.code) + " registered"})
        << c.name;
    EXPECT_TRUE(lookup_.PendingHosts().empty()) << c.name;
  }
}

TEST_F(ClientOpenTest, SecondOpenIsRefusedAndThePendingLookupCancelled) {
  auto& socket = registry_.Create<tTCPClientSock>(std::uint16_t{2000});
  socket.SetCallbacks(Recording());
  socket.Open("relay.test");
  EXPECT_EQ(lookup_.PendingHosts(), std::vector<std::string>{"relay.test"});
  // A second Open while a lookup is pending fails with the already-connected code and cancels that
  // lookup.
  socket.Open("other.test");
  reactor_.RunOnce(0);
  EXPECT_EQ(calls_, std::vector<std::string>{"before 10056 registered"});
  EXPECT_EQ(lookup_.Cancelled(), 1);
  EXPECT_TRUE(lookup_.PendingHosts().empty());
}

TEST_F(ClientOpenTest, LookupFailuresAreReported) {
  const struct {
    LookupResult result;
    // A successful result that holds no addresses becomes kWsaNoData.
    int code;
  } cases[] = {
      {{kWsaHostNotFound, {}}, kWsaHostNotFound},
      {{kWsaTryAgain, {}}, kWsaTryAgain},
      {{0, {}}, kWsaNoData},
  };
  for (const auto& c : cases) {
    calls_.clear();
    auto& socket = registry_.Create<tTCPClientSock>(std::uint16_t{2000});
    socket.SetCallbacks(Recording());
    socket.SetConnectionId(3);
    socket.Open("nowhere.test");
    // Completing the fake lookup runs the socket's handling inside this call, so both reports are
    // already recorded.
    ASSERT_TRUE(lookup_.Complete("nowhere.test", c.result));
    EXPECT_EQ(calls_, (std::vector<std::string>{"before " + std::to_string(c.code) + " registered",
                                                "error 3 " + std::to_string(c.code) + " gone"}));
  }
}

}  // namespace
}  // namespace kx::net
