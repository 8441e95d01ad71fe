// The kx-participant program itself, started as a child process against the real kx-mediation
// and kx-relay, with the consultant's real peer engine in the test on the other end: its status
// lines, the handshake through the relay (TCP and the HTTP tunnel) and directly, the security
// code, refused joins, and a clean end on SIGTERM.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "consultant_engine.h"
#include "foundation/int_text.h"
#include "http/http_context.h"
#include "net/caller/caller_transport.h"
#include "net/transport/listener_transport.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"
#include "session/connection/permission_state.h"
#include "support/net_fixture.h"
#include "support/participant_world.h"
#include "testing/child_process.h"

namespace kx::participant::test {
namespace {

using net::tProtokoll;
using net::tSocketAddress;
using namespace std::chrono_literals;

// Runs the real participant program as a child process. The members used here but not declared
// here (registry_, reactor_, clock_, RunUntil) come from NetFixture.
class ParticipantProgramLoopback : public net::test::NetFixture {
 protected:
  // Each test starts with one session prepared at mediation. Its ticket is registered so that the
  // test's transports accept it, and the consultant engine is built with that session's key and
  // number.
  ParticipantProgramLoopback() {
    http_.LoadWinInet("");
    session_ = world_.PrepareSession("Sitzung");
    tickets_.Add(session_.ticket);
    consultant_.emplace(session_.key, session_.number);
  }
  // The child program is stopped first, then the caller, then the listener, before the members are
  // destroyed in reverse declaration order.
  void TearDown() override {
    program_.reset();
    speaker_.reset();
    listener_.reset();
  }

  // The extra options are appended after --synthetic, so every test inherits the required options
  // and the generated screen.
  void StartProgram(std::vector<std::string> extra) {
    std::vector<std::string> args = {
        KX_PARTICIPANT_PROGRAM, "--deployment", world_.DeploymentPath(), "--session",
        foundation::IntToStr(session_.number), "--password", session_.password,
        // No X display here: a generated screen is shared.
        "--synthetic"};
    args.insert(args.end(), extra.begin(), extra.end());
    program_.emplace(args);
  }

  // The consultant's caller to the relay, speaking with the real engine.
  void StartConsultantAtRelay() {
    net::tCallerTransport::Config config;
    config.session_number = static_cast<std::uint32_t>(session_.number);
    config.peks = 1;
    speaker_ = std::make_unique<net::tCallerTransport>(
        registry_, tickets_, nullptr, nullptr, nullptr, std::move(config),
        std::vector<tSocketAddress>{{"127.0.0.1", 1, tProtokoll::TCP, world_.RelayTcpPort()}});
    // An engine session is created only for the first key; a later key gets none while a session
    // exists.
    speaker_->SetNoSessionHook([this](net::tTransport& owner, std::uint32_t key) {
      if (owner.SessionCount() == 0) owner.CreateSession<EngineSession>(key, *consultant_);
    });
    speaker_->Start();
  }

  // Reads the program's lines while the test's loop runs, until one starts with prefix; every
  // line read is kept in lines_.
  bool WaitForLine(const std::string& prefix) {
    // Up to 3000 rounds, each running the loop once and advancing the test clock by 20 ms, which
    // allows about 60 s of test time before giving up.
    for (int round = 0; round < 3000; ++round) {
      reactor_.RunOnce(5);
      clock_.Advance(20ms);
      // Reads lines as long as they come within 3 ms. Returning on a match leaves later lines
      // unread for the next call, so lines_.back() is the matched line.
      while (const auto line = program_->ReadLine(3ms)) {
        lines_.push_back(*line);
        if (line->starts_with(prefix)) return true;
      }
    }
    ADD_FAILURE() << "no line \"" << prefix
                  << "\"; last: " << (lines_.empty() ? "" : lines_.back());
    return false;
  }

  // SIGTERM: the program ends with its last line and status 0. The test's loop keeps running
  // meanwhile, so the consultant's next cycle can carry the participant's farewell.
  void ExpectCleanStop() {
    // Stop waits for the child to exit, so it runs on its own thread while RunUntil drives the
    // loop here. status is written before done is set and is read only after join.
    std::atomic<bool> done{false};
    int status = -1;
    std::thread stopper([&] {
      status = program_->Stop();
      done = true;
    });
    RunUntil([&] { return done.load(); });
    stopper.join();
    while (const auto line = program_->ReadLine(2s)) lines_.push_back(*line);
    ASSERT_FALSE(lines_.empty());
    EXPECT_EQ(lines_.back(), "ended: stopped");
    EXPECT_EQ(status, 0);
  }

  ParticipantWorld world_;
  Prepared session_;
  platform::SystemClock http_clock_;
  // http_ has its own system clock, separate from the fixture clock_ that WaitForLine advances by
  // hand.
  http::HttpContext http_{http_clock_, {[] { return 5000; }, [] { return false; }}};
  platform::SystemRandom random_;
  net::tAuthTicketStore tickets_;
  // Held in an optional so the security-code test can rebuild the consultant for a second session.
  std::optional<ConsultantEngine> consultant_;
  std::unique_ptr<net::tCallerTransport> speaker_;
  std::unique_ptr<net::tListenerTransport> listener_;
  std::optional<testing::ChildProcess> program_;
  std::vector<std::string> lines_;
};

TEST_F(ParticipantProgramLoopback, HandshakeThroughTheRelayOverTcp) {
  // --grant-control is checked below through the consultant's view of the peer's permissions.
  StartProgram({"--peks", "1", "--grant-control"});
  ASSERT_TRUE(WaitForLine("joined session"));
  EXPECT_EQ(lines_.back(), "joined session " + foundation::IntToStr(session_.number));
  ASSERT_TRUE(WaitForLine("relay "));
  EXPECT_EQ(lines_.back(),
            "relay 127.0.0.1:" + foundation::IntToStr(world_.RelayTcpPort()) + "/TCP(1)");
  // The consultant dials only after the program reports the relay, so the participant's side is
  // already waiting there.
  StartConsultantAtRelay();
  ASSERT_TRUE(WaitForLine("connected"));
  ASSERT_TRUE(WaitForLine("handshake done"));
  // Waits for a later status line, so the exchange must keep running after the handshake, not just
  // complete it.
  ASSERT_TRUE(WaitForLine("cycles 1000"));
  EXPECT_TRUE(consultant_->engine->KeyChecked());
  EXPECT_TRUE(consultant_->engine->Permissions().PeerGrantsControl());
  EXPECT_EQ(consultant_->failures, 0);
  ExpectCleanStop();
  // The relay passed the participant's farewell on to the consultant's leg.
  EXPECT_TRUE(RunUntil([this] { return speaker_->Finished(); }));
}

TEST_F(ParticipantProgramLoopback, HandshakeThroughTheHttpTunnel) {
  // With --peks 2 the program reports the relay's HTTP port with /HTTP(1), where --peks 1 gave the
  // TCP port.
  StartProgram({"--peks", "2"});
  ASSERT_TRUE(WaitForLine("relay "));
  EXPECT_EQ(lines_.back(),
            "relay 127.0.0.1:" + foundation::IntToStr(world_.RelayHttpPort()) + "/HTTP(1)");
  StartConsultantAtRelay();
  ASSERT_TRUE(WaitForLine("handshake done"));
  // No --grant-control is given here, so the consultant must see no control granted.
  EXPECT_FALSE(consultant_->engine->Permissions().PeerGrantsControl());
  ExpectCleanStop();
}

TEST_F(ParticipantProgramLoopback, HandshakeDirectlyWithTheConsultantsListener) {
  net::tListenerTransport::Config config;
  config.listen_address = "127.0.0.1";
  config.session_number = static_cast<std::uint32_t>(session_.number);
  // Port 0 lets the system choose a port; ListeningPorts gives the one actually bound.
  config.ports = {net::tListenerTransport::TcpPort(0)};
  listener_ = std::make_unique<net::tListenerTransport>(registry_, random_, tickets_, nullptr,
                                                        nullptr, std::move(config));
  listener_->SetNoSessionHook([this](net::tTransport& owner, std::uint32_t key) {
    if (owner.SessionCount() == 0) owner.CreateSession<EngineSession>(key, *consultant_);
  });
  ASSERT_EQ(listener_->Start(), 1);
  const std::string address = "127.0.0.1:" + foundation::IntToStr(listener_->ListeningPorts()[0]);
  // The program bypasses the relay and dials the listener's real port, which it reports as "direct
  // HOST:PORT/TCP(1)".
  StartProgram({"--direct", address});
  ASSERT_TRUE(WaitForLine("direct "));
  EXPECT_EQ(lines_.back(), "direct " + address + "/TCP(1)");
  ASSERT_TRUE(WaitForLine("handshake done"));
  EXPECT_TRUE(consultant_->engine->KeyChecked());
  ExpectCleanStop();
}

TEST_F(ParticipantProgramLoopback, SecurityCodeTypedByTheConsultant) {
  // The first pass submits the shown code; the second submits a wrong one on a fresh session.
  for (const bool correct : {true, false}) {
    SCOPED_TRACE(correct ? "correct code" : "wrong code");
    if (!correct) {
      // The second pass needs a new session and ticket, drops the old caller, rebuilds the
      // consultant, and clears lines_ so that WaitForLine only matches new output.
      session_ = world_.PrepareSession("Zweite");
      tickets_.Add(session_.ticket);
      speaker_.reset();
      consultant_.emplace(session_.key, session_.number);
      lines_.clear();
    }
    StartProgram({"--ask-code"});
    ASSERT_TRUE(WaitForLine("relay "));
    StartConsultantAtRelay();
    ASSERT_TRUE(WaitForLine("code "));
    // substr(5) drops the "code " prefix and leaves the six-character code.
    const std::string code = lines_.back().substr(5);
    EXPECT_EQ(code.size(), 6u);
    // The code is submitted only after the consultant's host has been asked for it.
    ASSERT_TRUE(RunUntil([this] { return consultant_->host.code_asks > 0; }));
    consultant_->engine->SubmitSecurityCode(correct ? code : "1");
    if (correct) {
      ASSERT_TRUE(WaitForLine("handshake done"));
      ExpectCleanStop();
    } else {
      ASSERT_TRUE(WaitForLine("ended: "));
      EXPECT_EQ(lines_.back(), "ended: wrong security code");
      // After the wrong code the program ends by itself, and Stop returns its exit status of 1.
      EXPECT_EQ(program_->Stop(), 1);
    }
  }
}

// The first case uses a wrong password for a real session; the second uses the right password for
// an unknown number. Both must yield the same refusal.
TEST_F(ParticipantProgramLoopback, RefusedJoinsFailWithTheServicesMessage) {
  const struct {
    std::string session;
    std::string password;
  } cases[] = {{foundation::IntToStr(session_.number), "falsch"},
               {foundation::IntToStr(session_.number + 1), session_.password}};
  for (const auto& c : cases) {
    testing::ChildProcess program({KX_PARTICIPANT_PROGRAM, "--deployment", world_.DeploymentPath(),
                                   "--session", c.session, "--password", c.password});
    EXPECT_EQ(program.ReadLine(20s), "failed: Sitzungsnummer oder Sitzungspasswort ist falsch.");
    // After the failure line the output ends, and the status is 1.
    EXPECT_EQ(program.ReadLine(20s), std::nullopt);
    EXPECT_EQ(program.Stop(), 1);
  }
}

// A usage error writes no status line and exits with 2, unlike the 1 of a refused join.
TEST(ParticipantProgram, UsageErrorsExitWithTwo) {
  testing::ChildProcess program({KX_PARTICIPANT_PROGRAM, "--session", "1"});
  EXPECT_EQ(program.ReadLine(20s), std::nullopt);
  EXPECT_EQ(program.Stop(), 2);
}

}  // namespace
}  // namespace kx::participant::test
