// Cycles the consultant refuses: each refusal leaves the cipher as it was, appends its code to
// the end text, sends nothing and lets the next good cycle through.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cycle_probe.h"
#include "session/connection/testing/peer_pair.h"

namespace kx::session::connection {
namespace {

using testing::PeerPair;
using testing::PlainCycle;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kRecording = static_cast<std::uint8_t>(MsgKind::kRecording);

// Appends kEndMarker, so the refusal comes from the body's records rather than from a missing end.
Bytes WithMarker(Bytes body) {
  body.insert(body.end(), kEndMarker.begin(), kEndMarker.end());
  return body;
}

struct RefusalCase {
  const char* name;
  Bytes cycle;
  int code;
  std::string end_text;
  // Sent enciphered with the participant's key: records after the key check count only so.
  bool enciphered = false;
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {
 protected:
  // Each case starts from a finished handshake with the participant running, so a refusal cannot
  // be confused with one from the handshake.
  void SetUp() override {
    pair_.Open();
    pair_.ExchangeUntilAwaitingCode();
    ASSERT_EQ(pair_.Exchange(), 0);
    ASSERT_EQ(pair_.participant->CurrentStage(), ParticipantConnection::Stage::kRunning);
  }
  PeerPair pair_;
};

TEST_P(RefusalTest, RefusesWithoutAnswerAndKeepsTheExchangeInStep) {
  const RefusalCase& c = GetParam();
  // The cipher state and the sent count are kept so that the refusal can be shown to have changed
  // neither.
  const auto state = pair_.consultant_cipher.SaveState();
  const int sent = pair_.to_participant.sent;
  testing::LastCycle sink;
  if (c.enciphered) {
    EXPECT_EQ(pair_.SendAsParticipant(c.cycle, PeerPair::Form::kEnciphered), c.code);
  } else {
    EXPECT_EQ(pair_.consultant->HandleCycle(PeerPair::kConnectionId, c.cycle, sink), c.code);
  }
  // A refused cycle produces no answer, neither in the sink nor towards the participant.
  EXPECT_EQ(sink.sent, 0);
  EXPECT_EQ(pair_.to_participant.sent, sent);
  // The end text starts empty after SetUp, so it must equal exactly the text this one refusal
  // appends.
  EXPECT_EQ(pair_.host.end_text, c.end_text);
  // No handler saw a record of a cycle whose records overrun its end.
  EXPECT_TRUE(pair_.host.recording_messages.empty());
  if (c.code != 965) {
    EXPECT_EQ(pair_.consultant_cipher.SaveState(), state);
  }

  // The participant's cipher took in the consultant's last answer to make the refused cycle,
  // so its engine cannot answer that again: a cycle of its own opens the next exchange.
  if (c.enciphered) {
    // An empty plain cycle, enciphered, restarts the exchange from the participant's side before
    // the loop below.
    ASSERT_EQ(pair_.SendAsParticipant(PlainCycle({}), PeerPair::Form::kEnciphered), 0);
  }
  // Twenty further exchanges show the two ciphers stay in step after the refusal.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(pair_.Exchange(), 0) << "cycle " << i;
  EXPECT_EQ(testing::ProbeStatus(pair_, pair_.to_participant.last), CycleStatus::kFine);
  // A version agreed during the handshake is still in force after the refusal.
  EXPECT_EQ(pair_.consultant_versions.CurrentVersion("CHATVERS"), 2);
}

// The two 965 texts carry after the dot the kind byte that opens their cycles, 19 and 26.
INSTANTIATE_TEST_SUITE_P(
    Cycles, RefusalTest,
    ::testing::Values(
        // Only the connection's first payload is the empty opening; a later one would restart
        // the handshake on this side alone.
        RefusalCase{"EmptyAfterTheOpening", {}, 721, " (721)"},
        RefusalCase{"ThreeBytes", {1, 2, 3}, 721, " (721)"},
        RefusalCase{"EncipheredThreeBytes", {7, 1, 2, 3}, 721, " (721)"},
        RefusalCase{"EncipheredGarbage", Bytes(41, 7), 722, " (722)"},
        RefusalCase{"PlainWithWrongMarker", {kRecording, 0, 0, 'K', 'X', 'C', 'F'}, 722, " (722)"},
        RefusalCase{"LengthPastTheMarker",
                    WithMarker({kRecording, 4, 0, 1, 0, 0, 0, kRecording, 200, 0}), 701, " (701)"},
        RefusalCase{"HeaderCutByTheMarker", WithMarker({kRecording, 4, 0, 1, 0, 0, 0, 19}), 701,
                    " (701)"},
        RefusalCase{"ValueTooShort", WithMarker({19, 2, 0, 1, 2}), 965,
                    " (965.19) record too short for a 32-bit value"},
        RefusalCase{"CodeCancelledWithoutOwnDisplay", WithMarker({26, 0, 0}), 965,
                    " (965.26) Operation aborted", true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The unknown kind 200 is skipped without refusing the cycle, and the records around it are still
// handled in order.
TEST(CycleWalkTest, SkipsKindsWithoutHandlerAndHandlesTheRest) {
  PeerPair pair;
  pair.Open();
  pair.ExchangeUntilAwaitingCode();
  pair.Exchange();
  const Bytes cycle = PlainCycle({{kRecording, {1, 0, 0, 0}},
                                  {200, {9, 9}},
                                  {static_cast<std::uint8_t>(MsgKind::kUserName), {'x'}},
                                  {kRecording, {2, 0, 0, 0}},
                                  {static_cast<std::uint8_t>(MsgKind::kRecordingCheck), {}}});
  const int rechecks = pair.host.rechecks;
  ASSERT_EQ(pair.SendAsParticipant(cycle, PeerPair::Form::kEnciphered), 0);
  EXPECT_EQ(pair.host.recording_messages, (std::vector<std::uint32_t>{1, 2}));
  // A single kRecordingCheck record raises the host's recheck count by exactly one.
  EXPECT_EQ(pair.host.rechecks, rechecks + 1);
}

class CountingShower : public ScreenShower {
 public:
  void RestartCapture() override { ++restarts; }
  int restarts = 0;
};

// Restarts come at 1000 and at 1501: 1500 is only 500 ms after 1000, and 2001 is only 500 ms after
// 1501, so both are dropped.
TEST(CycleWalkTest, RefreshRequestRestartsCaptureAtMostEvery501Ms) {
  CountingShower shower;
  PeerPair pair(testing::PairOptions{.direction = 1, .screen = {.shower = &shower}});
  pair.Open();
  pair.ExchangeUntilAwaitingCode();
  pair.Exchange();
  ASSERT_EQ(pair.consultant->Role(), ScreenRole::kShower);
  const Bytes refresh = PlainCycle({{static_cast<std::uint8_t>(MsgKind::kRefreshScreen), {}}});
  for (std::int64_t ms : {1000, 1500, 1501, 2001}) {
    // The clock is set before each send, so the throttle sees these exact times.
    pair.clock.ms = ms;
    ASSERT_EQ(pair.SendAsParticipant(refresh, PeerPair::Form::kEnciphered), 0);
  }
  EXPECT_EQ(shower.restarts, 2);  // at 1000 and 1501
}

// The consultant is the watcher here, so its queued recording start reaches the showing
// participant.
TEST(CycleWalkTest, ShowingParticipantAnswersARecordingStartWithAWholePicture) {
  CountingShower shower;
  PeerPair pair(testing::PairOptions{.participant_screen = {.shower = &shower}});
  pair.Open();
  pair.ExchangeUntilAwaitingCode();
  pair.Exchange();
  ASSERT_EQ(pair.consultant->Role(), ScreenRole::kWatcher);
  pair.consultant->Queue(tP2PMessage::FromValue(MsgKind::kRecording, kRecordingNeedsPicture));
  // Three exchanges carry the start to the participant and its answer back; in that time capture
  // is restarted once and the consultant's host sees kRecordingRunning once.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(pair.Exchange(), 0);
  EXPECT_EQ(shower.restarts, 1);
  EXPECT_EQ(pair.host.recording_messages, (std::vector<std::uint32_t>{kRecordingRunning}));
}

TEST(CycleWalkTest, ConfigurationIsLoggedNotApplied) {
  PeerPair pair;
  pair.Open();
  pair.ExchangeUntilAwaitingCode();
  pair.Exchange();
  // The string mixes a plain key, a key holding a control byte, a quoted value that holds a
  // semicolon, and an entry with no colon.
  const std::string config = "hosi:5;kx\x01y:\"a;b\";broken";
  const Bytes cycle = PlainCycle(
      {{static_cast<std::uint8_t>(MsgKind::kConfiguration), {config.begin(), config.end()}}});
  ASSERT_EQ(pair.SendAsParticipant(cycle, PeerPair::Form::kEnciphered), 0);
  ASSERT_FALSE(pair.host.log.empty());
  // Only the keys are logged: the control byte shows as a question mark, the quoted semicolon does
  // not split the entry, and the entry with no colon is not listed.
  EXPECT_EQ(pair.host.log.back(), "Msg_Configuration from the peer not applied, keys: hosi,kx?y");
}

TEST(CycleWalkTest, FunctionRecordsWaitForTheKeyCheck) {
  PeerPair pair;
  pair.Open();
  testing::LastCycle sink;
  // The permissions are queued here, before the key check, and stay queued because nothing may go
  // out yet.
  pair.consultant->SendPermissions();
  const Bytes cycle = PlainCycle(
      {{kRecording, {1, 0, 0, 0}}, {static_cast<std::uint8_t>(MsgKind::kStartShowing), {}}});
  ASSERT_EQ(pair.consultant->HandleCycle(PeerPair::kConnectionId, cycle, sink), 0);
  EXPECT_TRUE(pair.host.recording_messages.empty());
  EXPECT_EQ(pair.consultant->Role(), ScreenRole::kNone);
  // Neither the queued permissions nor anything else went out: the end marker alone.
  EXPECT_EQ(sink.last, Bytes(kEndMarker.begin(), kEndMarker.end()));
  EXPECT_EQ(pair.consultant->QueuedCount(), 1u);
}

}  // namespace
}  // namespace kx::session::connection
