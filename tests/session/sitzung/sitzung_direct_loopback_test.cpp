// A session whose participant calls its listener directly on 127.0.0.1 (ptpb): the participant
// program's leg and peer engine against the session object on one reactor, whose fake clock
// moves only when a test says so. The handshake, first-connected-wins, the pace of idle cycles,
// ending from either side and by force, a recording read back from its file, and the screen role
// stopped when the session goes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "loopback_fixture.h"
#include "session/recording/kxl_reader.h"
#include "uikit/scripted_prompts.h"

namespace kx::session::sitzung::test {
namespace {

using ::testing::ElementsAre;

// What the session did to its screen, kept beyond the screen's life (and the test's, should an
// assertion leave the session to the fixture).
struct ScreenCalls {
  int viewer_stops = 0;
  int shower_stops = 0;
  bool gone = false;
};

// What the session tells its screen about the pace, kept beyond the session's life.
struct PaceCalls {
  std::optional<kx::screen::PacingInput> line;
  std::function<void()> input_notice;
};

class PaceScreen final : public TwoSidedScreen {
 public:
  explicit PaceScreen(std::shared_ptr<PaceCalls> calls) : calls_(std::move(calls)) {}
  void SetLine(const kx::screen::PacingInput& line) override { calls_->line = line; }
  void SetInputNotice(std::function<void()> notice) override {
    calls_->input_notice = std::move(notice);
  }

 private:
  std::shared_ptr<PaceCalls> calls_;
};

class RecordingScreen final : public TwoSidedScreen {
 public:
  explicit RecordingScreen(std::shared_ptr<ScreenCalls> calls) : calls_(std::move(calls)) {}
  ~RecordingScreen() override { calls_->gone = true; }
  void StopViewer() override { ++calls_->viewer_stops; }
  void StopShower() override { ++calls_->shower_stops; }

 private:
  std::shared_ptr<ScreenCalls> calls_;
};

class SitzungDirectLoopback : public LoopbackFixture {
 protected:
  static constexpr const char* kTicket = "4711;challenge;response";

  SitzungDirectLoopback() {
    konfig_.Set(config::BoolKey::ptpb, true);
    // Idle cycles wait on the fake clock, which stands still unless a test moves it.
    konfig_.Set(config::IntKey::cpub, 0);
    tickets_.Add(kTicket);
  }

  bool Run(const std::function<bool()>& done) override {
    if (!clock_moves_) return RunUntil(done);
    for (int round = 0; round < 3000 && !done(); ++round) {
      reactor_.RunOnce(10);
      clock_.Advance(std::chrono::milliseconds(10));
    }
    return done();
  }

  // Starts the session and the participant that calls its listener; one that asks for the
  // security code is left waiting for it.
  void Connect(std::shared_ptr<TwoSidedScreen> screen = nullptr, bool ask_code = false) {
    sitzung_ = Make(std::move(screen));
    ASSERT_NE(sitzung_->Listener(), nullptr);
    const std::uint16_t port = sitzung_->Listener()->ListeningPorts().at(0);
    participant::ParticipantPeer::Config peer;
    peer.session = FakeProtocol::kSession;
    peer.session_key = FakeProtocol::kKey;
    peer.grant_control = true;
    peer.ask_code = ask_code;
    participant::ParticipantLeg::Config config;
    config.session = FakeProtocol::kSession;
    config.ticket = kTicket;
    config.addresses = {net::tSocketAddress("127.0.0.1", 1, net::tProtokoll::TCP, port)};
    config.direct = true;
    config.peks = 1;
    StartParticipant(peer, std::move(config), !ask_code);
  }

  bool clock_moves_ = false;  // 10 ms for every dispatch of Run
};

TEST_F(SitzungDirectLoopback, TheListenerWinsTheHandshakeCompletesAndCyclesFlow) {
  Connect();
  EXPECT_EQ(sitzung_->Caller(), nullptr);
  EXPECT_EQ(sitzung_->RoleText(), "Listener");
  EXPECT_EQ(sitzung_->TransportKind(), "TCP");
  EXPECT_TRUE(sitzung_->IsConnected());
  ASSERT_NE(sitzung_->Connection(), nullptr);
  EXPECT_TRUE(sitzung_->Connection()->KeyChecked());
  EXPECT_TRUE(sitzung_->IsShowing());
  EXPECT_TRUE(sitzung_->PeerGrantsRemoteControl());
  EXPECT_THAT(protocol_.begins, ElementsAre("Listener/TCP"));
  EXPECT_EQ(surface_.statuses.back(), "Verbunden ...");
  ASSERT_TRUE(Cycles(20));
  EXPECT_TRUE(posts_.empty());
}

// The participant asks for the code its panel shows; the consultant answers through the
// program's prompts, and the answer decides the session.
TEST_F(SitzungDirectLoopback, SecurityCodeFromThePromptsDecidesTheSession) {
  enum class Entry { kRightCode, kWrongCode, kCancelled, kAfterTheSessionWent };
  for (const Entry entry :
       {Entry::kRightCode, Entry::kWrongCode, Entry::kCancelled, Entry::kAfterTheSessionWent}) {
    SCOPED_TRACE(static_cast<int>(entry));
    uikit::ScriptedPrompts prompts;
    surface_.ask_code = [&prompts](std::function<void(std::string)> answered) {
      prompts.AskSecurityCode(std::move(answered));
    };
    surface_.messages.clear();
    posts_.clear();
    ASSERT_NO_FATAL_FAILURE(Connect(nullptr, true));
    ASSERT_TRUE(Run([&] { return prompts.security_code_asks == 1 && participant_code_; }));
    ASSERT_TRUE(Cycles(3));  // the session keeps cycling while the entry is open
    EXPECT_FALSE(handshake_done_);
    const std::string code = std::to_string(*participant_code_);
    switch (entry) {
      case Entry::kRightCode:
        ASSERT_TRUE(prompts.AnswerSecurityCode(" " + code + " "));
        ASSERT_TRUE(Run([this] { return handshake_done_ && sitzung_->SessionStarted(); }));
        ASSERT_TRUE(Cycles(5));
        ASSERT_NO_FATAL_FAILURE(EndFromOneSide(true));
        break;
      case Entry::kWrongCode:
        ASSERT_TRUE(prompts.AnswerSecurityCode(code == "123456" ? "654321" : "123456"));
        ASSERT_TRUE(Run([this] { return !posts_.empty() && leg_end_.has_value(); }));
        EXPECT_EQ(participant_end_, "wrong security code");
        EXPECT_THAT(surface_.messages, ElementsAre(std::string(connection::kKeyMismatchMessage)));
        break;
      case Entry::kCancelled:
        ASSERT_TRUE(prompts.AnswerSecurityCode(""));
        ASSERT_TRUE(Run([this] { return !posts_.empty() && leg_end_.has_value(); }));
        EXPECT_EQ(participant_end_, "security code entry cancelled by the consultant");
        break;
      case Entry::kAfterTheSessionWent:
        leg_.reset();
        sitzung_.reset();
        EXPECT_TRUE(prompts.AnswerSecurityCode(code));  // reaches nothing
        break;
    }
    leg_.reset();
    sitzung_.reset();
  }
}

TEST_F(SitzungDirectLoopback, IdleCyclesKeepTheirIntervalAndTheScreenHearsOfTheLine) {
  konfig_.Set(config::IntKey::cpub, 100);
  clock_moves_ = true;
  const auto calls = std::make_shared<PaceCalls>();
  Connect(std::make_unique<PaceScreen>(calls));
  const std::int64_t start = clock_.MonotonicMs();
  ASSERT_TRUE(Cycles(10));
  // The ten cycles start at least 100 ms apart.
  EXPECT_GE(clock_.MonotonicMs() - start, 9 * 100);
  ASSERT_TRUE(calls->line.has_value());
  EXPECT_TRUE(calls->line->tcp_connection);
  EXPECT_GT(calls->line->throughput, 0);
  ASSERT_NO_FATAL_FAILURE(EndFromOneSide(true));
  EXPECT_FALSE(calls->input_notice) << "the notice outlived the session";
}

TEST_F(SitzungDirectLoopback, LocalInputEndsAnIdlePause) {
  clock_moves_ = true;
  const auto calls = std::make_shared<PaceCalls>();
  Connect(std::make_unique<PaceScreen>(calls));
  ASSERT_TRUE(calls->input_notice);
  konfig_.Set(config::IntKey::cpub, 1000);
  const std::int64_t start = clock_.MonotonicMs();
  const auto target = sitzung_->Statistics().Sent().Count() + 5;
  for (int round = 0; round < 3000 && sitzung_->Statistics().Sent().Count() < target; ++round) {
    reactor_.RunOnce(10);
    clock_.Advance(std::chrono::milliseconds(10));
    calls->input_notice();  // the consultant keeps moving the mouse over the viewer
  }
  ASSERT_GE(sitzung_->Statistics().Sent().Count(), target);
  // Without the input every one of these cycles would have waited a second.
  EXPECT_LT(clock_.MonotonicMs() - start, 4 * 1000);
  ASSERT_NO_FATAL_FAILURE(EndFromOneSide(true));
}

TEST_F(SitzungDirectLoopback, EndingFromEitherSideEndsBothCleanly) {
  for (const bool consultant_ends : {true, false}) {
    SCOPED_TRACE(consultant_ends ? "the consultant ends" : "the participant ends");
    posts_.clear();
    protocol_.sign_offs.clear();
    Connect();
    ASSERT_TRUE(Cycles(3));
    ASSERT_NO_FATAL_FAILURE(EndFromOneSide(consultant_ends));
    EXPECT_EQ(protocol_.sign_offs.size(), 1u);
    EXPECT_TRUE(LineHas("Exit code:<tab>(0) normal termination"));
  }
}

TEST_F(SitzungDirectLoopback, TwoEndRequestsCloseGracefullyAndTheThirdAtOnce) {
  Connect();
  ASSERT_TRUE(Cycles(2));
  const std::uint32_t id = sitzung_->Connection()->CurrentConnectionId();
  sitzung_->EndSession();
  sitzung_->EndSession();
  const net::tConnection* connection = sitzung_->Listener()->FindConnection(id);
  ASSERT_NE(connection, nullptr);
  EXPECT_TRUE(connection->Closing());
  EXPECT_TRUE(posts_.empty());  // the close events post the end
  sitzung_->EndSession();
  EXPECT_EQ(sitzung_->Listener()->ConnectionCount(), 0u);
  EXPECT_THAT(posts_, ElementsAre(false));
}

TEST_F(SitzungDirectLoopback, ARecordingWithAPauseReadsBack) {
  konfig_.Set(config::TextKey::azdn, "aufnahme");
  Connect();
  sitzung_->SetRecording(1);
  ASSERT_NE(sitzung_->RecordingWriter(), nullptr);
  ASSERT_TRUE(Cycles(3));
  clock_.Advance(std::chrono::milliseconds(2000));
  sitzung_->SetRecording(2);
  ASSERT_TRUE(Cycles(3));
  clock_.Advance(std::chrono::milliseconds(5000));
  sitzung_->SetRecording(1);
  ASSERT_TRUE(Cycles(3));
  clock_.Advance(std::chrono::milliseconds(3000));
  sitzung_->SetRecording(0);
  EXPECT_EQ(sitzung_->RecordingWriter(), nullptr);

  std::ifstream in(dir_.Path() / "recordings" / "aufnahme.kxl", std::ios::binary);
  ASSERT_TRUE(in);
  recording::KxlReader reader(in);
  recording::KxlHeader header;
  ASSERT_TRUE(reader.ReadHeader(header));
  EXPECT_EQ(header.recorded_ms, 5000u);
  EXPECT_EQ(header.write_errors, 0u);
  std::vector<recording::KxlRecord> records;
  recording::KxlRecord record;
  recording::KxlReadStatus status;
  while ((status = reader.Next(record)) == recording::KxlReadStatus::kRecord) {
    records.push_back(record);
  }
  EXPECT_EQ(status, recording::KxlReadStatus::kEnd);
  ASSERT_EQ(records.size(), header.record_count);
  ASSERT_FALSE(records.empty());
  // The handshake's records come first, replayed from memory; the pause is not in the time.
  EXPECT_TRUE(recording::tSessionStreamWriterMustData::Keeps(records.front().kind));
  EXPECT_LE(records.back().time_ms - records.front().time_ms, 5000u);
  EXPECT_TRUE(LineHas("Pausing session recording."));
}

// The participant restart destroys a session in the middle of its role; the screen must not
// keep watching or showing after it.
TEST_F(SitzungDirectLoopback, DestroyingTheSessionStopsItsScreenRoleAndFreesTheScreen) {
  for (const bool watching : {false, true}) {
    SCOPED_TRACE(watching ? "watching" : "showing");
    konfig_.Set(config::BoolKey::inbs, !watching);  // on: this side shows
    const auto calls = std::make_shared<ScreenCalls>();
    Connect(std::make_unique<RecordingScreen>(calls));
    ASSERT_TRUE(Cycles(2));
    ASSERT_EQ(sitzung_->IsWatching(), watching);
    ASSERT_EQ(sitzung_->IsShowing(), !watching);
    EXPECT_EQ(calls->viewer_stops + calls->shower_stops, 0);
    sitzung_.reset();
    EXPECT_EQ(calls->viewer_stops, watching ? 1 : 0);
    EXPECT_EQ(calls->shower_stops, watching ? 0 : 1);
    EXPECT_TRUE(calls->gone);
    leg_.reset();
  }
}

}  // namespace
}  // namespace kx::session::sitzung::test
