// The participant's leg against the real kx-relay (paired with a real speaker, the consultant's
// caller) and against a real listener, with a small script of cycles both ways.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "http/http_context.h"
#include "net/caller/caller_transport.h"
#include "net/transport/listener_transport.h"
#include "participant/participant_leg.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"
#include "scripted_consultant.h"
#include "support/net_fixture.h"
#include "support/participant_world.h"

namespace kx::participant::test {
namespace {

using net::tProtokoll;
using net::tSocketAddress;

// Shared fixture. It holds what the tunnel clients need (HTTP context, tunnel values, randomness),
// the ticket store of the consultant's end, the scripted consultant, and records of everything the
// leg's observer reports.
class LegFixture : public net::test::NetFixture {
 protected:
  LegFixture() {
    http_.LoadWinInet("");
    // Built with an explicit length of 11 so the zero byte stays in. The third message is 3 bytes
    // short of kMaxDataPayloadBytes, which tests a payload near the largest allowed.
    script_.to_send = {"hello", std::string("\x00\xff binary\r\n", 11),
                       std::string(net::kMaxDataPayloadBytes - 3, 'z'), "last"};
  }
  // Ends the leg before the consultant's ends that it talks to.
  void TearDown() override {
    leg_.reset();
    speaker_.reset();
    listener_.reset();
  }

  // Dispatches, moving the fake clock along so that the legs' connect retries come round.
  bool RunAdvancing(const std::function<bool()>& done,
                    std::chrono::milliseconds step = std::chrono::milliseconds(20)) {
    // At most 3000 rounds, each running the reactor once with 10 as its argument and then moving
    // the fake clock by step. At the default 20 ms that covers 60 s of fake time, and at 500 ms it
    // covers 1500 s.
    for (int round = 0; round < 3000 && !done(); ++round) {
      reactor_.RunOnce(10);
      clock_.Advance(step);
    }
    return done();
  }

  void StartLeg(std::uint32_t session, std::string ticket, std::vector<tSocketAddress> addresses,
                bool direct, int peks) {
    ParticipantLeg::Config config;
    config.session = session;
    config.ticket = std::move(ticket);
    config.addresses = std::move(addresses);
    config.direct = direct;
    config.peks = peks;
    // The tunnel client's flag is set only when peks is 3.
    config.tunnel.emplace(net::tunnel::TunnelClientSetup{http_, values_, random_, peks == 3});
    // The observer keeps the address of the chosen server, counts connects, keeps the last cycle
    // count and collects each end.
    leg_.emplace(
        registry_, echo_, [this](std::string_view line) { log_.emplace_back(line); },
        ParticipantLeg::Observer{
            [this](const tSocketAddress& address) { server_ = address.Text(); },
            [this] { ++connected_; }, [this](std::uint64_t cycles) { last_cycle_count_ = cycles; },
            [this](const LegEnd& end) { ended_.push_back(end); }},
        std::move(config));
    leg_->Start();
  }

  void StartSpeaker(std::uint32_t session, const std::string& ticket, tSocketAddress address,
                    int peks) {
    // The speaker presents the same ticket, so it is added to the consultant's store.
    speaker_tickets_.Add(ticket);
    net::tCallerTransport::Config config;
    config.session_number = session;
    config.peks = peks;
    config.tunnel.emplace(net::tunnel::TunnelClientSetup{http_, values_, random_, false});
    speaker_ = std::make_unique<net::tCallerTransport>(
        registry_, speaker_tickets_, nullptr, nullptr, nullptr, config,
        std::vector<tSocketAddress>{std::move(address)});
    // For a session key the speaker has no session for, the hook creates the single ScriptSession.
    // A key that arrives while one exists gets no session.
    speaker_->SetNoSessionHook([this](net::tTransport& owner, std::uint32_t key) {
      if (owner.SessionCount() == 0) owner.CreateSession<ScriptSession>(key, script_);
    });
    speaker_->Start();
  }

  // Both ends got the whole script, in order and byte for byte, and the leg still runs.
  void ExpectScriptExchanged() {
    ASSERT_TRUE(RunAdvancing([this] {
      // The consultant receives one more message than the script holds, an empty one first. The
      // wait also stops early if the leg ends.
      return script_.received.size() == script_.to_send.size() + 1 || !ended_.empty();
    }));
    ASSERT_TRUE(ended_.empty()) << ended_.front().reason;
    ASSERT_EQ(script_.received.size(), script_.to_send.size() + 1);
    EXPECT_EQ(script_.received.front(), "");
    // The echo handler saw every cycle in order, and each came back as "re:" plus the cycle.
    EXPECT_EQ(echo_.cycles, script_.to_send);
    for (std::size_t k = 0; k < script_.to_send.size(); ++k) {
      EXPECT_EQ(script_.received[k + 1], "re:" + script_.to_send[k]) << "answer " << k + 1;
    }
    EXPECT_EQ(connected_, 1);
    // One connect, and a cycle count equal to the length of the script.
    EXPECT_EQ(last_cycle_count_, script_.to_send.size());
    EXPECT_TRUE(ended_.empty());
  }

  platform::SystemClock http_clock_;
  http::HttpContext http_{http_clock_, {[] { return 5000; }, [] { return false; }}};
  net::tunnel::TunnelValues values_;
  platform::SystemRandom random_;
  net::tAuthTicketStore speaker_tickets_;
  Script script_;
  EchoHandler echo_;
  std::string server_;
  int connected_ = 0;
  std::uint64_t last_cycle_count_ = 0;
  std::vector<LegEnd> ended_;
  std::unique_ptr<net::tCallerTransport> speaker_;
  std::unique_ptr<net::tListenerTransport> listener_;
  std::optional<ParticipantLeg> leg_;
};

class ParticipantLegRelayLoopback : public LegFixture {
 protected:
  // The world prepares a session named "Sitzung", whose number and ticket both ends use.
  ParticipantLegRelayLoopback() : session_(world_.PrepareSession("Sitzung")) {}

  tSocketAddress RelayTcp() const {
    return {"127.0.0.1", 1, tProtokoll::TCP, world_.RelayTcpPort()};
  }
  tSocketAddress RelayHttp() const {
    return {"127.0.0.1", 1, tProtokoll::HTTP, world_.RelayHttpPort()};
  }

  ParticipantWorld world_;
  Prepared session_;
};

TEST_F(ParticipantLegRelayLoopback, AnswersTheSpeakerOverTcp) {
  const auto number = static_cast<std::uint32_t>(session_.number);
  // With peks 0 and TCP offered first, the leg is expected to settle on the relay's TCP port.
  StartLeg(number, session_.ticket, {RelayTcp(), RelayHttp()}, false, 0);
  StartSpeaker(number, session_.ticket, RelayTcp(), 1);
  ExpectScriptExchanged();
  EXPECT_EQ(server_, RelayTcp().Text());
}

TEST_F(ParticipantLegRelayLoopback, AnswersTheSpeakerThroughTheHttpTunnel) {
  const auto number = static_cast<std::uint32_t>(session_.number);
  // With peks 2 the leg goes through the relay's HTTP port while the speaker stays on TCP, and the
  // relay joins the two.
  StartLeg(number, session_.ticket, {RelayTcp(), RelayHttp()}, false, 2);
  StartSpeaker(number, session_.ticket, RelayTcp(), 1);
  ExpectScriptExchanged();
  EXPECT_EQ(server_, RelayHttp().Text());
}

TEST_F(ParticipantLegRelayLoopback, StopTellsTheConsultantThroughTheRelay) {
  const auto number = static_cast<std::uint32_t>(session_.number);
  script_.to_send = {"one", "two", "three"};
  // The participant leaves after answering "two", so "three" waits at the relay.
  echo_.after_cycle = [this](const std::string& cycle) {
    // Stop is posted rather than called inside the cycle handler, so it runs from the reactor
    // after the handler returns.
    if (cycle == "two") reactor_.Post([this] { leg_->Stop(); });
  };
  StartLeg(number, session_.ticket, {RelayTcp()}, false, 1);
  StartSpeaker(number, session_.ticket, RelayTcp(), 1);
  ASSERT_TRUE(RunAdvancing([this] { return !ended_.empty(); }));
  ASSERT_EQ(ended_.size(), 1u);
  // Stop ends the leg cleanly with "stopped". The speaker must then finish, which shows the relay
  // passed the end on to the consultant.
  EXPECT_TRUE(ended_[0].clean);
  EXPECT_EQ(ended_[0].reason, "stopped");
  ASSERT_TRUE(RunAdvancing([this] { return speaker_->Finished(); }));
}

class ParticipantLegLoopback : public LegFixture {
 protected:
  // Its first field, 4711, matches the session of the listener and of the leg.
  static constexpr const char* kTicket = "4711;challenge;response";

  // The consultant's listener for session 4711, playing the script.
  tSocketAddress StartListener() {
    speaker_tickets_.Add(kTicket);
    net::tListenerTransport::Config config;
    config.listen_address = "127.0.0.1";
    config.session_number = 4711;
    // Port 0 lets the system choose; ListeningPorts reports the port it got.
    config.ports = {net::tListenerTransport::TcpPort(0)};
    listener_ = std::make_unique<net::tListenerTransport>(registry_, random_, speaker_tickets_,
                                                          nullptr, nullptr, config);
    listener_->SetNoSessionHook([this](net::tTransport& owner, std::uint32_t key) {
      if (owner.SessionCount() == 0) owner.CreateSession<ScriptSession>(key, script_);
    });
    // One listening port is expected.
    EXPECT_EQ(listener_->Start(), 1);
    return {"127.0.0.1", 1, tProtokoll::TCP, listener_->ListeningPorts()[0]};
  }
};

TEST_F(ParticipantLegLoopback, CallsTheConsultantsListenerDirectly) {
  const tSocketAddress address = StartListener();
  StartLeg(4711, kTicket, {address}, true, 1);
  ExpectScriptExchanged();
  EXPECT_EQ(server_, address.Text());
}

TEST_F(ParticipantLegLoopback, EndsWithTheCodeOfARefusedCycle) {
  // The cycle equal to refuse gets an error. The leg ends unclean with code 701, and "never" is
  // never handled.
  echo_.refuse = "bad";
  script_.to_send = {"fine", "bad", "never"};
  StartLeg(4711, kTicket, {StartListener()}, true, 1);
  ASSERT_TRUE(RunAdvancing([this] { return !ended_.empty(); }));
  EXPECT_FALSE(ended_[0].clean);
  EXPECT_EQ(ended_[0].reason, "refused a cycle (701)");
  EXPECT_EQ(echo_.cycles, (std::vector<std::string>{"fine", "bad"}));
}

TEST_F(ParticipantLegLoopback, EndsWhenNoServerAnswers) {
  // A port nobody listens on: the probe fails, and the choice timers give up.
  const std::uint16_t closed_port = [this] {
    // A listener opened on a free port and destroyed when the lambda returns, leaving a port that
    // nobody listens on.
    net::tListenerTransport::Config config{"127.0.0.1", 1, {net::tListenerTransport::TcpPort(0)}};
    net::tListenerTransport probe(registry_, random_, speaker_tickets_, nullptr, nullptr, config);
    probe.Start();
    return probe.ListeningPorts()[0];
  }();
  StartLeg(1, "1;c;r", {{"127.0.0.1", 1, tProtokoll::TCP, closed_port}}, false, 1);
  // 500 ms steps let the choice timers run out within the round limit.
  ASSERT_TRUE(RunAdvancing([this] { return !ended_.empty(); }, std::chrono::milliseconds(500)));
  EXPECT_FALSE(ended_[0].clean);
  EXPECT_EQ(ended_[0].reason, "no server reachable");
  EXPECT_EQ(connected_, 0);
}

TEST(ParticipantLeg, RefusesATicketOfAnotherSession) {
  testing::FakeClock clock{0};
  platform::Reactor reactor{clock};
  net::test::FakeNameLookup lookup;
  net::SocketRegistry registry{reactor, clock, lookup, nullptr};
  EchoHandler echo;
  ParticipantLeg::Config config;
  config.session = 5;
  config.ticket = "6;c;r";
  // Session 5 with a ticket for session 6 is refused in the constructor, before Start is ever
  // called.
  EXPECT_THROW(ParticipantLeg(registry, echo, nullptr, {}, config), std::invalid_argument);
}

}  // namespace
}  // namespace kx::participant::test
