// The consultant's real caller (tCallerTransport) reaches a scripted participant through the
// real kx-relay, whose session a real kx-mediation prepared: over TCP frames, over the HTTP
// tunnel (raw POST, text POST when binary uploads are blocked, GET-only when every POST is),
// over CONNECT and over the tunnel through a real tinyproxy with Basic authentication, with an
// answer lost on the way, with the relay or either program killed in the middle of a session,
// and with the mediation service killed after the session was registered.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "http/http_context.h"
#include "mediation/rpc/rpc_exceptions.h"
#include "net/caller/caller_event.h"
#include "net/caller/caller_transport.h"
#include "net/transport/connection.h"
#include "net/transport/session.h"
#include "net/transport/transport_error.h"
#include "net/transport/transport_packet.h"
#include "platform/private_temp_dir.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"
#include "support/http_forwarder.h"
#include "support/net_fixture.h"
#include "support/relay_world.h"
#include "support/scripted_answerer.h"
#include "support/tinyproxy_process.h"
#include "testing/child_process.h"

namespace kx::e2e {
namespace {

using net::tConnection;
using net::tProtokoll;
using net::tSocketAddress;
using net::tTransport;
using Bytes = std::vector<std::uint8_t>;

constexpr int kWaitMs = 20000;

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
std::string Text(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// The consultant's session: it sends its script one payload per answer and records what it got
// (the first delivery is the empty one that starts the loop).
struct Script {
  std::vector<std::string> to_send;
  std::vector<std::string> received;
  std::size_t next = 0;
};

class ScriptConnection final : public tConnection {
 public:
  ScriptConnection(tTransport& transport, Type type, std::uint32_t id, net::tSession& session,
                   Script& script)
      : tConnection(transport, type, id, session), script_(script) {}

 protected:
  int DataReceived(std::span<const std::uint8_t> data) override {
    script_.received.push_back(Text(data));
    if (script_.next < script_.to_send.size()) SendData(ToBytes(script_.to_send[script_.next++]));
    return 0;
  }

 private:
  Script& script_;
};

class ScriptSession final : public net::tSession {
 public:
  ScriptSession(tTransport& transport, std::uint32_t key, Script& script)
      : tSession(transport, key), script_(script) {}
  std::unique_ptr<tConnection> CreateConnection(std::uint32_t id, tConnection::Type type) override {
    return std::make_unique<ScriptConnection>(Transport(), type, id, *this, script_);
  }
  bool Accepts(const tConnection&) override { return true; }

 private:
  Script& script_;
};

struct Event {
  int number;
  std::int64_t value;
};

struct CallerOptions {
  int peks = 1;
  bool tvpb = false;
  std::optional<http::ProxySetting> proxy = std::nullopt;
};

class RelayEndToEnd : public net::test::NetFixture {
 protected:
  explicit RelayEndToEnd(RelayWorld::Settings settings = RelayWorld::Settings::kOptions)
      : world_(KX_MEDIATION_PROGRAM, KX_RELAY_PROGRAM, settings) {
    http_.LoadWinInet("");
    session_ = world_.PrepareSession();
    tickets_.Add(session_.ticket);
    script_.to_send = {"hello", std::string("\x00\xff\r\n binary\x00", 13),
                       std::string(net::kMaxDataPayloadBytes - 3, 'z'), "last"};
  }

  // The caller goes before the proxies and forwarders of the tests, so none of them waits for
  // its open connections.
  void TearDown() override {
    caller_.reset();
    answerer_.reset();
  }

  // The participant's leg first, so that the caller is paired on its first Code_Connect.
  void StartAnswerer(std::size_t cycles) {
    answerer_.emplace(world_.TcpPort(), session_.number, "challenge", "response", cycles);
    ASSERT_TRUE(answerer_->WaitUntilWaiting(kWaitMs)) << answerer_->Failure();
  }

  void StartCaller(tSocketAddress address, CallerOptions options) {
    net::tCallerTransport::Config config;
    config.session_number = session_.number;
    config.peks = options.peks;
    config.tvpb = options.tvpb;
    config.proxy = options.proxy;
    config.tunnel.emplace(net::tunnel::TunnelClientSetup{http_, values_, random_, false});
    caller_ = std::make_unique<net::tCallerTransport>(
        registry_, tickets_, [this](std::string_view line) { log_.emplace_back(line); },
        [this](net::CallerEvent event, std::int64_t value, std::string_view) {
          events_.push_back({static_cast<int>(event), value});
        },
        nullptr, config, std::vector<tSocketAddress>{std::move(address)});
    caller_->SetNoSessionHook([this](tTransport& owner, std::uint32_t key) {
      if (owner.SessionCount() == 0) owner.CreateSession<ScriptSession>(key, script_);
    });
    caller_->Start();
  }

  // Runs the caller until its script is answered to the end (or it ends), then checks both
  // sides byte for byte: the participant got every cycle as the relay must build it, the
  // consultant every answer.
  void RunAndExpectByteExact() {
    StartAnswerer(script_.to_send.size());
    ASSERT_TRUE(RunUntil([this] {
      return script_.received.size() == script_.to_send.size() + 1 || caller_->Finished();
    }));
    EXPECT_EQ(answerer_->Failure(), "");
    ASSERT_EQ(script_.received.size(), script_.to_send.size() + 1);
    EXPECT_EQ(script_.received[0], "");
    const auto got = answerer_->Received();
    ASSERT_EQ(got.size(), script_.to_send.size());
    for (std::size_t k = 1; k <= script_.to_send.size(); ++k) {
      EXPECT_EQ(got[k - 1],
                net::EncodePacket(net::command::kDataBase + static_cast<std::uint32_t>(k),
                                  answerer_->ConnectionId(), ToBytes(script_.to_send[k - 1])))
          << "cycle " << k;
      EXPECT_EQ(script_.received[k], "re:" + script_.to_send[k - 1]) << "answer " << k;
    }
    EXPECT_FALSE(caller_->Finished());
    EXPECT_TRUE(HasEvent(8));
  }

  bool HasEvent(int number) const {
    for (const Event& event : events_) {
      if (event.number == number) return true;
    }
    return false;
  }

  tSocketAddress RelayTcp(std::string host = "127.0.0.1") const {
    return {std::move(host), 1, tProtokoll::TCP, world_.TcpPort()};
  }
  tSocketAddress RelayHttp(std::uint16_t port) const {
    return {"127.0.0.1", 1, tProtokoll::HTTP, port};
  }

  RelayWorld world_;
  PreparedSession session_;
  platform::PrivateTempDir dir_;
  platform::SystemClock http_clock_;
  http::HttpContext http_{http_clock_, {[] { return 5000; }, [] { return false; }}};
  net::tunnel::TunnelValues values_;
  platform::SystemRandom random_;
  net::tAuthTicketStore tickets_;
  Script script_;
  std::vector<Event> events_;
  std::optional<ScriptedAnswerer> answerer_;
  std::unique_ptr<net::tCallerTransport> caller_;
};

TEST_F(RelayEndToEnd, TcpFrames) {
  StartCaller(RelayTcp(), {.peks = 1});
  RunAndExpectByteExact();
  EXPECT_TRUE(HasEvent(3));
}

// Both servers started with nothing but their configuration files carry a session.
class RelayFromConfigurationFiles : public RelayEndToEnd {
 protected:
  RelayFromConfigurationFiles() : RelayEndToEnd(RelayWorld::Settings::kConfigurationFiles) {}
};

// "kx-relay --status" with the same file shows the session and the bytes it carried.
TEST_F(RelayFromConfigurationFiles, TcpFramesAndTheLoadInTheStatus) {
  StartCaller(RelayTcp(), {.peks = 1});
  RunAndExpectByteExact();
  std::vector<std::string> status;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    kx::testing::ChildProcess query(
        {KX_RELAY_PROGRAM, "--status", "--config", world_.RelayConfigPath()});
    status.clear();
    while (const auto line = query.ReadLine(std::chrono::seconds(10))) status.push_back(*line);
    EXPECT_EQ(query.Stop(), 0);
    if (status.size() == 3 && status[2] != "relayed bytes 0") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_EQ(status.size(), 3u);
  EXPECT_EQ(status[0], "sessions 1");
  EXPECT_EQ(status[1], "legs 2");
  std::size_t payload = 0;
  for (const std::string& text : script_.to_send) payload += 2 * text.size() + 3;  // "re:" answers
  ASSERT_TRUE(status[2].starts_with("relayed bytes ")) << status[2];
  EXPECT_GE(std::stoull(status[2].substr(14)), payload) << status[2];
}

// The mediation service dies once the session is registered: the relay carries the session
// without it, and a later registration is refused with a clear answer instead of hanging.
TEST_F(RelayEndToEnd, ARegisteredSessionOutlivesTheMediationService) {
  EXPECT_EQ(world_.StopMediation(std::chrono::milliseconds(0)), 128 + 9);
  StartCaller(RelayTcp(), {.peks = 1});
  RunAndExpectByteExact();
  try {
    world_.RegisterAgain(session_);
    ADD_FAILURE() << "a registration was confirmed without the mediation service";
  } catch (const mediation::EServersideException& e) {
    EXPECT_STRNE(e.what(), "");
  }
}

TEST_F(RelayEndToEnd, TunnelRawPost) {
  HttpForwarder watch(world_.HttpPort(), {});
  StartCaller(RelayHttp(watch.Port()), {.peks = 2});
  RunAndExpectByteExact();
  EXPECT_TRUE(HasEvent(4));
  for (const std::string& request : watch.Forwarded()) {
    EXPECT_EQ(request, "POST application/octet-stream");
  }
}

TEST_F(RelayEndToEnd, TunnelTextPostWhenBinaryUploadsAreBlocked) {
  HttpForwarder filter(world_.HttpPort(), {.refuse_octet_stream = true});
  StartCaller(RelayHttp(filter.Port()), {.peks = 2});
  RunAndExpectByteExact();
  EXPECT_GE(filter.Refused(), 1);
  ASSERT_FALSE(filter.Forwarded().empty());
  for (const std::string& request : filter.Forwarded()) {
    EXPECT_EQ(request, "POST application/text-plain");
  }
}

TEST_F(RelayEndToEnd, TunnelFallsBackToGetOnlyWhenEveryPostIsBlocked) {
  HttpForwarder filter(world_.HttpPort(), {.refuse_post = true});
  StartCaller(RelayHttp(filter.Port()), {.peks = 2});
  RunAndExpectByteExact();
  EXPECT_TRUE(values_.get_only);
  // The long cycle needed many parts.
  EXPECT_GT(filter.Forwarded().size(), 20u);
  for (const std::string& request : filter.Forwarded()) EXPECT_TRUE(request.starts_with("GET "));
}

TEST_F(RelayEndToEnd, LostAnswerIsRecoveredFromTheSavedPacket) {
  script_.to_send = {"one", "lose-me", "three"};
  HttpForwarder lossy(world_.HttpPort(), {.lose_marker = "lose-me"});
  StartCaller(RelayHttp(lossy.Port()), {.peks = 2});
  RunAndExpectByteExact();
  EXPECT_EQ(lossy.Lost(), 1);
  // The repeat reached the relay, which answered it from the saved packet: the participant
  // saw the cycle once (checked above), the relay twice.
  EXPECT_EQ(lossy.Marked(), 2);
}

class RelayThroughTinyproxy : public RelayEndToEnd {
 protected:
  http::ProxySetting Proxy() const {
    http::ProxySetting setting;
    setting.host = "127.0.0.1";
    setting.port = proxy_.Port();
    setting.proxy_user = "berater";
    setting.proxy_password = "Proxy-Geheimnis";
    return setting;
  }

  TinyproxyProcess proxy_{dir_.Path(), "berater", "Proxy-Geheimnis"};
};

TEST_F(RelayThroughTinyproxy, ConnectWithBasicAuthentication) {
  // Only the proxy can resolve the relay's name here: the direct probe's look-up never ends,
  // so the session goes through CONNECT.
  CallerOptions options{.peks = 1, .tvpb = true, .proxy = Proxy()};
  StartCaller(RelayTcp("localhost"), options);
  RunAndExpectByteExact();
  ASSERT_EQ(caller_->Probes().size(), 1u);
  EXPECT_EQ(caller_->Probes()[0].address.Tag(), "via Proxy");
  EXPECT_NE(proxy_.Log().find("CONNECT localhost:"), std::string::npos) << proxy_.Log();
}

TEST_F(RelayThroughTinyproxy, TunnelWithBasicAuthentication) {
  http_.ProxySettings().Set("127.0.0.1", proxy_.Port());
  http_.ProxySettings().SetProxyCredentials("berater", "Proxy-Geheimnis");
  StartCaller(RelayHttp(world_.HttpPort()), {.peks = 2});
  RunAndExpectByteExact();
  EXPECT_NE(proxy_.Log().find("/cgi-bin/h.pl"), std::string::npos) << proxy_.Log();
}

TEST_F(RelayThroughTinyproxy, WrongProxyPasswordReachesNothing) {
  http::ProxySetting setting = Proxy();
  setting.proxy_password = "falsch";
  StartCaller(RelayTcp("localhost"), {.peks = 1, .tvpb = true, .proxy = setting});
  // The proxy refuses the CONNECT probe (407); the direct probe's look-up never ends, so the
  // choice timer gives up (event 16) on the fake clock.
  ASSERT_TRUE(RunUntil([this] {
    return caller_->Probes().size() == 1 && caller_->Probes()[0].address.Tag() != "via Proxy";
  }));
  AdvanceClock(std::chrono::seconds(16), std::chrono::milliseconds(500));
  EXPECT_TRUE(HasEvent(16));
  EXPECT_FALSE(HasEvent(8));
}

// The relay dies while the caller waits for an answer: the caller ends with the code of its
// path, no hang. Over TCP the vanished socket is found by the watch (996); the tunnel tries
// every way and every retry letter against the dead port and gives up on the last part (1995).
struct KillCase {
  const char* name;
  int peks;
  int code;
};

class RelayKilled : public RelayEndToEnd, public ::testing::WithParamInterface<KillCase> {};

TEST_P(RelayKilled, EndsTheCallerWithAClearCode) {
  script_.to_send = {"one", "hold"};
  StartAnswerer(100);
  StartCaller(GetParam().peks == 1 ? RelayTcp() : RelayHttp(world_.HttpPort()),
              {.peks = GetParam().peks});
  ASSERT_TRUE(RunUntil([this] { return answerer_->Received().size() == 2; }));
  EXPECT_EQ(world_.StopRelay(std::chrono::milliseconds(0)), 128 + 9);
  // The socket watch runs on the fake clock: move it along while the loop turns.
  bool ended = false;
  for (int round = 0; round < 500 && !ended; ++round) {
    reactor_.RunOnce(20);
    clock_.Advance(std::chrono::milliseconds(100));
    ended = caller_->Finished();
  }
  ASSERT_TRUE(ended);
  ASSERT_GE(events_.size(), 2u);
  const Event& failure = events_[events_.size() - 2];
  EXPECT_EQ(failure.number, 15);
  EXPECT_EQ(failure.value, GetParam().code);
  EXPECT_EQ(events_.back().number, 14);
}

// The participant's program dies in the middle of the session (its socket closes, as the
// kernel closes a killed process's): the relay reports 800 to the consultant's leg at once,
// which the program shows as an interrupted connection; the caller's own clock stands still,
// so its inactivity limit cannot be what ends it.
TEST_F(RelayEndToEnd, ThePeersDeathEndsTheCallerAtOnce) {
  script_.to_send = {"one", "hold"};
  StartAnswerer(100);
  StartCaller(RelayTcp(), {.peks = 1});
  ASSERT_TRUE(RunUntil([this] { return answerer_->Received().size() == 2; }));
  answerer_.reset();
  bool ended = false;
  for (int round = 0; round < 1000 && !ended; ++round) {
    reactor_.RunOnce(20);
    ended = caller_->Finished();
  }
  ASSERT_TRUE(ended);
  ASSERT_GE(events_.size(), 2u);
  const Event& failure = events_[events_.size() - 2];
  EXPECT_EQ(failure.number, static_cast<int>(net::CallerEvent::kPeerError));
  EXPECT_EQ(failure.value, foundation::CodeNumber(net::TransportError::kInactive));
  EXPECT_EQ(events_.back().number, 14);
}

// The consultant's program dies while the participant's answer waits at the relay: the relay
// tells the participant's leg 800 at once.
TEST_F(RelayEndToEnd, TheConsultantsDeathIsToldToTheParticipantAtOnce) {
  script_.to_send = {"one"};
  StartAnswerer(1);
  StartCaller(RelayTcp(), {.peks = 1});
  ASSERT_TRUE(RunUntil([this] { return script_.received.size() == 2; }));
  caller_.reset();
  ASSERT_TRUE(answerer_->WaitForReceived(2, kWaitMs)) << answerer_->Failure();
  const auto got = answerer_->Received();
  EXPECT_EQ(
      got.back(),
      net::EncodePacket(net::command::kErrorReport, answerer_->ConnectionId(),
                        net::U32Payload(foundation::CodeNumber(net::TransportError::kInactive))));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RelayKilled,
    ::testing::Values(KillCase{"Tcp", 1, foundation::CodeNumber(net::CallerError::kSocketGone)},
                      KillCase{"Tunnel", 2, 1995}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace kx::e2e
