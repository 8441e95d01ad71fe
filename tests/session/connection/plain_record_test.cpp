// After the key check, records count only in enciphered cycles, on both ends: a plain cycle can
// be written by anyone on the path. Only the records the handshake itself sends plain (here the
// computer name and the file type filter) are still taken from one.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cycle_probe.h"
#include "session/connection/record_values.h"
#include "session/connection/testing/peer_pair.h"

namespace kx::session::connection {
namespace {

using testing::PeerPair;
using testing::PlainCycle;
using Bytes = std::vector<std::uint8_t>;

// These two kinds are the ones the handshake itself sends plain, so a plain cycle after the check
// is still allowed to set them.
constexpr std::uint8_t kComputerName = static_cast<std::uint8_t>(MsgKind::kComputerName);
constexpr std::uint8_t kFileTypeFilter = static_cast<std::uint8_t>(MsgKind::kFileTypeFilter);

// Counts the updates of either direction in one place.
class CountingScreen : public ScreenShower, public ScreenViewer {
 public:
  // Both overrides feed one counter, so a single spy can fill the shower and the viewer slots and
  // the cases need not know the consultant's role.
  std::vector<std::uint8_t> NextUpdate(std::span<const std::uint8_t>, std::size_t) override {
    ++updates;
    return {};
  }
  std::vector<std::uint8_t> ConsumeUpdate(std::span<const std::uint8_t>) override {
    ++updates;
    return {};
  }
  int updates = 0;
};

// The participant cases take restarts above zero as the sign that a recording start or a refresh
// request was acted on.
class CountingShower : public ScreenShower {
 public:
  void RestartCapture() override { ++restarts; }
  int restarts = 0;
};

class CountingChat : public ChatFunctions {
 public:
  // Counts each chat line and returns nullopt.
  std::optional<std::string> LineReceived(std::span<const std::uint8_t>,
                                          const ChatTerms&) override {
    ++lines;
    return std::nullopt;
  }
  int lines = 0;
};

struct Spies {
  CountingScreen screen;
  CountingChat chat;
};

// Matches by prefix, so lines that differ only in the kind number they carry are counted together.
int CountLines(const std::vector<std::string>& log, std::string_view start) {
  return static_cast<int>(std::count_if(
      log.begin(), log.end(), [&](const std::string& line) { return line.starts_with(start); }));
}

struct PlainRecordCase {
  const char* name;
  MsgKind kind;
  Bytes data;
  // WatcherData and RemoteControlRequest use 1, so that the consultant is the shower and the
  // record fits its role.
  std::uint8_t direction;  // the consultant's initial direction: 1 makes it the shower
  // A count that grows each time the record is acted on.
  int (*acted)(const Spies&, const testing::FakeHost&);
  friend void PrintTo(const PlainRecordCase& c, std::ostream* os) { *os << c.name; }
};

class PlainRecordTest : public ::testing::TestWithParam<PlainRecordCase> {};

// Each case sends the same two-record cycle three times: before the key check, plain after it, and
// enciphered after it.
TEST_P(PlainRecordTest, ConsultantActsOnlyOnEncipheredRecordsAfterTheCheck) {
  const PlainRecordCase& c = GetParam();
  Spies spies;
  PeerPair pair(testing::PairOptions{
      .direction = c.direction, .screen = {&spies.screen, &spies.screen}, .chat = &spies.chat});
  const std::uint8_t kind = static_cast<std::uint8_t>(c.kind);
  const Bytes cycle = PlainCycle({{kComputerName, {'n', 'e', 'u'}}, {kind, c.data}});
  const std::string ignored_line = "Plain record ignored: kind " + std::to_string(kind);
  testing::LastCycle sink;

  // Before the check nothing but the handshake counts, in whatever form.
  pair.Open();
  // The count is read as a baseline rather than assumed to be zero, so a count that opening
  // already moved does not fail the case.
  const int before = c.acted(spies, pair.host);
  ASSERT_EQ(pair.consultant->HandleCycle(PeerPair::kConnectionId, cycle, sink), 0);
  EXPECT_EQ(c.acted(spies, pair.host), before);
  // Before the check even the computer name is not taken, so the display name is still empty.
  EXPECT_EQ(pair.consultant->PeerDisplayName(), "");
  // The ignore line is written only after the check; before it, plain records are dropped without
  // a line.
  EXPECT_EQ(CountLines(pair.host.log, "Plain record ignored"), 0);

  pair.ExchangeUntilAwaitingCode();
  ASSERT_EQ(pair.Exchange(), 0);
  ASSERT_TRUE(pair.consultant->KeyChecked());
  ASSERT_EQ(pair.consultant->Role(), c.direction ? ScreenRole::kShower : ScreenRole::kWatcher);
  // A new baseline is taken here because the handshake's own cycles may have acted on the same
  // counters.
  const int checked = c.acted(spies, pair.host);

  // Plain after the check: the handshake's record is taken, the other skipped and logged.
  ASSERT_EQ(pair.SendAsParticipant(cycle, PeerPair::Form::kPlain), 0);
  EXPECT_EQ(c.acted(spies, pair.host), checked);
  // The computer name is one of the handshake's records, so it is taken from the plain cycle while
  // the other record is not.
  EXPECT_EQ(pair.consultant->PeerDisplayName(), "neu");
  // Exactly one line with this case's kind number, from the plain cycle alone.
  EXPECT_EQ(std::count(pair.host.log.begin(), pair.host.log.end(), ignored_line), 1);

  // The same records enciphered are acted on, without a further line.
  ASSERT_EQ(pair.SendAsParticipant(cycle, PeerPair::Form::kEnciphered), 0);
  // Only growth is required, since a counter such as a log line count may move by more than one
  // per record.
  EXPECT_GT(c.acted(spies, pair.host), checked);
  // Still one line in total, so the enciphered cycle adds no ignore line.
  EXPECT_EQ(CountLines(pair.host.log, "Plain record ignored"), 1);
}

int Count(const std::vector<std::uint32_t>& v) { return static_cast<int>(v.size()); }

// The last argument turns each case's name into the test's suffix, so a failure names the record
// kind.
INSTANTIATE_TEST_SUITE_P(
    Records, PlainRecordTest,
    ::testing::Values(
        PlainRecordCase{"WatcherData", MsgKind::kWatcherData, {}, 1,
                        [](const Spies& s, const testing::FakeHost&) { return s.screen.updates; }},
        PlainRecordCase{"ScreenData", MsgKind::kScreenData, {}, 0,
                        [](const Spies& s, const testing::FakeHost&) { return s.screen.updates; }},
        PlainRecordCase{"Chat", MsgKind::kChat, {'h', 'i'}, 0,
                        [](const Spies& s, const testing::FakeHost&) { return s.chat.lines; }},
        PlainRecordCase{"Configuration", MsgKind::kConfiguration, {'a', ':', '1'}, 0,
                        [](const Spies&, const testing::FakeHost& host) {
                          return CountLines(host.log, "Msg_Configuration from the peer");
                        }},
        PlainRecordCase{"PeerRestarting", MsgKind::kPeerRestarting, {}, 0,
                        [](const Spies&, const testing::FakeHost& host) {
                          return host.restarting_calls;
                        }},
        PlainRecordCase{"CodeWrong", MsgKind::kCodeWrong, U32Bytes(2), 0,
                        [](const Spies&, const testing::FakeHost& host) { return host.end_calls; }},
        PlainRecordCase{"CodeRetry", MsgKind::kCodeRetry, {}, 0,
                        [](const Spies&, const testing::FakeHost& host) { return host.code_asks; }},
        PlainRecordCase{"DirectionSwitch", MsgKind::kStartShowing, {}, 0,
                        [](const Spies&, const testing::FakeHost& host) {
                          // The number of direction changes the host saw counts how often the
                          // switch was acted on.
                          return static_cast<int>(host.directions.size());
                        }},
        PlainRecordCase{"RecordingPause", MsgKind::kRecording, U32Bytes(kRecordingPaused), 0,
                        [](const Spies&, const testing::FakeHost& host) {
                          return Count(host.recording_messages);
                        }},
        PlainRecordCase{"RemoteControlRequest", MsgKind::kRemoteControl, U32Bytes(1), 1,
                        [](const Spies&, const testing::FakeHost& host) {
                          // Direction 1 makes the consultant the shower, the side a remote control
                          // request is addressed to.
                          return static_cast<int>(host.remote_requests.size());
                        }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A record queued before the check rides in the hello answer's cycle; the participant's answer
// to it holds the handshake's records and the confirmation, and must go out enciphered for the
// consultant to take the confirmation.
TEST(PlainRecordTest, AnAnswerToTheHelloAnswerWithMoreThanTheHandshakeGoesEnciphered) {
  PeerPair pair;
  // Queued before Open, the record is sent in the hello answer's cycle, ahead of the key check.
  pair.consultant->Queue(tP2PMessage::FromValue(MsgKind::kRecording, kRecordingNeedsPicture));
  pair.Open();
  pair.ExchangeUntilAwaitingCode();
  ASSERT_EQ(pair.Exchange(), 0);
  // The participant's answer starts with kEncipheredMark, so it went out enciphered rather than
  // plain.
  EXPECT_EQ(pair.to_consultant.last[0], kEncipheredMark);
  // The host saw kRecordingRunning exactly once, which shows the participant's answer was taken
  // and not dropped as a plain cycle.
  EXPECT_EQ(pair.host.recording_messages, (std::vector<std::uint32_t>{kRecordingRunning}));
  // The consultant never took the plain-record path during this exchange, so no ignore line was
  // written.
  EXPECT_EQ(CountLines(pair.host.log, "Plain record ignored"), 0);
}

struct ParticipantCase {
  const char* name;
  MsgKind kind;
  Bytes data;
  // Whether the record was acted on.
  bool (*acted)(const ParticipantConnection&, const CountingShower&);
  friend void PrintTo(const ParticipantCase& c, std::ostream* os) { *os << c.name; }
};

class ParticipantPlainRecordTest : public ::testing::TestWithParam<ParticipantCase> {};

TEST_P(ParticipantPlainRecordTest, ActsOnlyOnEncipheredRecordsAfterTheCheck) {
  const ParticipantCase& c = GetParam();
  CountingShower shower;
  // Only the participant gets a screen spy; the default direction leaves it in the shower role
  // that the asserts below check.
  PeerPair pair(testing::PairOptions{.participant_screen = {.shower = &shower}});
  pair.Open();
  pair.ExchangeUntilAwaitingCode();
  ASSERT_EQ(pair.Exchange(), 0);
  ASSERT_TRUE(pair.participant->KeyChecked());
  ASSERT_EQ(pair.participant->Role(), ScreenRole::kShower);
  // The precondition that nothing has acted yet, so the later expectations measure this cycle
  // alone.
  ASSERT_FALSE(c.acted(*pair.participant, shower));
  const std::uint8_t kind = static_cast<std::uint8_t>(c.kind);
  const Bytes cycle = PlainCycle(
      {{kComputerName, {'n', 'e', 'u'}}, {kFileTypeFilter, {'*', '.', 'b'}}, {kind, c.data}});
  testing::LastCycle sink;

  ASSERT_EQ(pair.participant->HandleCycle(cycle, sink), 0);
  EXPECT_FALSE(c.acted(*pair.participant, shower));
  // The computer name and the file type filter come through the plain cycle because the handshake
  // sends both plain.
  EXPECT_EQ(pair.participant->ConsultantComputer(), "neu");
  EXPECT_EQ(pair.participant->FileTypeFilter(), "*.b");
  // The log holds just this one line, so neither handshake record was reported as ignored.
  EXPECT_EQ(pair.participant_log,
            (std::vector<std::string>{"Plain record ignored: kind " + std::to_string(kind)}));

  // Enciphered with the participant's current state, as the consultant's cipher would be in
  // step, the record is acted on.
  foundation::SessionCipher consultant_side(PeerPair::kKey);
  // Starting from a copy of the participant's saved state puts the test's cipher in step with the
  // participant without advancing the participant's own cipher.
  consultant_side.RestoreState(pair.participant_cipher.SaveState());
  Bytes enciphered = cycle;
  consultant_side.Encipher(enciphered);
  // The mark goes in front of the enciphered bytes, as the first byte of the cycle, which the
  // participant reads to treat the rest as enciphered.
  enciphered.insert(enciphered.begin(), kEncipheredMark);
  ASSERT_EQ(pair.participant->HandleCycle(enciphered, sink), 0);
  EXPECT_TRUE(c.acted(*pair.participant, shower));
  // The enciphered cycle adds no line, so the log still has only the line from the plain cycle.
  EXPECT_EQ(pair.participant_log.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ParticipantPlainRecordTest,
    ::testing::Values(
        ParticipantCase{"CodeCancelled", MsgKind::kCodeCancelled, {},
                        [](const ParticipantConnection& p, const CountingShower&) {
                          return p.Ended();
                        }},
        ParticipantCase{"CodeWrong", MsgKind::kCodeWrong, U32Bytes(1),
                        [](const ParticipantConnection& p, const CountingShower&) {
                          return p.Ended();
                        }},
        ParticipantCase{"DirectionSwitch", MsgKind::kStartWatching, {},
                        [](const ParticipantConnection& p, const CountingShower&) {
                          return p.Role() == ScreenRole::kWatcher;
                        }},
        ParticipantCase{"RecordingStart", MsgKind::kRecording, U32Bytes(kRecordingNeedsPicture),
                        [](const ParticipantConnection&, const CountingShower& s) {
                          return s.restarts > 0;
                        }},
        ParticipantCase{"RefreshScreen", MsgKind::kRefreshScreen, {},
                        [](const ParticipantConnection&, const CountingShower& s) {
                          return s.restarts > 0;
                        }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace kx::session::connection
