// After the key check, function records count only in enciphered cycles: a plain cycle can be
// written by anyone on the path. Its session records are still handled.

#include <gtest/gtest.h>

#include <algorithm>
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

constexpr std::uint8_t kRecording = static_cast<std::uint8_t>(MsgKind::kRecording);

// Counts the updates of either direction in one place.
class CountingScreen : public ScreenShower, public ScreenViewer {
 public:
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

class CountingChat : public ChatFunctions {
 public:
  void LineReceived(std::span<const std::uint8_t>) override { ++lines; }
  int lines = 0;
};

struct Spies {
  CountingScreen screen;
  CountingChat chat;
};

int CountLines(const std::vector<std::string>& log, std::string_view start) {
  return static_cast<int>(std::count_if(
      log.begin(), log.end(), [&](const std::string& line) { return line.starts_with(start); }));
}

struct PlainFunctionCase {
  const char* name;
  MsgKind kind;
  std::uint8_t direction;  // the consultant's initial direction: 1 makes it the shower
  // How often the record was acted on so far.
  int (*acted)(const Spies&, const testing::FakeHost&);
  friend void PrintTo(const PlainFunctionCase& c, std::ostream* os) { *os << c.name; }
};

class PlainFunctionRecordTest : public ::testing::TestWithParam<PlainFunctionCase> {};

TEST_P(PlainFunctionRecordTest, ActsOnlyOnEncipheredFunctionRecordsAfterTheCheck) {
  const PlainFunctionCase& c = GetParam();
  Spies spies;
  PeerPair pair(testing::PairOptions{
      .direction = c.direction, .screen = {&spies.screen, &spies.screen}, .chat = &spies.chat});
  const std::uint8_t kind = static_cast<std::uint8_t>(c.kind);
  const Bytes cycle = PlainCycle({{kRecording, U32Bytes(7)}, {kind, {'a', ':', '1'}}});
  const std::string ignored_line = "Plain function record ignored: kind " + std::to_string(kind);
  testing::LastCycle sink;

  // Before the check nothing but the handshake counts, in whatever form.
  pair.Open();
  ASSERT_EQ(pair.consultant->HandleCycle(PeerPair::kConnectionId, cycle, sink), 0);
  EXPECT_EQ(c.acted(spies, pair.host), 0);
  EXPECT_TRUE(pair.host.recording_messages.empty());
  EXPECT_EQ(CountLines(pair.host.log, "Plain function record ignored"), 0);

  pair.ExchangeUntilAwaitingCode();
  ASSERT_EQ(pair.Exchange(), 0);
  ASSERT_TRUE(pair.consultant->KeyChecked());
  ASSERT_EQ(pair.consultant->Role(), c.direction ? ScreenRole::kShower : ScreenRole::kWatcher);

  // Plain after the check: the session record is handled, the function record skipped and logged.
  ASSERT_EQ(pair.SendAsParticipant(cycle, PeerPair::Form::kPlain), 0);
  EXPECT_EQ(c.acted(spies, pair.host), 0);
  EXPECT_EQ(pair.host.recording_messages, (std::vector<std::uint32_t>{7}));
  EXPECT_EQ(std::count(pair.host.log.begin(), pair.host.log.end(), ignored_line), 1);

  // The same records enciphered are acted on, without a further line.
  ASSERT_EQ(pair.SendAsParticipant(cycle, PeerPair::Form::kEnciphered), 0);
  EXPECT_EQ(c.acted(spies, pair.host), 1);
  EXPECT_EQ(pair.host.recording_messages, (std::vector<std::uint32_t>{7, 7}));
  EXPECT_EQ(CountLines(pair.host.log, "Plain function record ignored"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Records, PlainFunctionRecordTest,
    ::testing::Values(
        PlainFunctionCase{
            "WatcherData", MsgKind::kWatcherData, 1,
            [](const Spies& s, const testing::FakeHost&) { return s.screen.updates; }},
        PlainFunctionCase{
            "ScreenData", MsgKind::kScreenData, 0,
            [](const Spies& s, const testing::FakeHost&) { return s.screen.updates; }},
        PlainFunctionCase{"Chat", MsgKind::kChat, 0,
                          [](const Spies& s, const testing::FakeHost&) { return s.chat.lines; }},
        PlainFunctionCase{"Configuration", MsgKind::kConfiguration, 0,
                          [](const Spies&, const testing::FakeHost& host) {
                            return CountLines(host.log, "Msg_Configuration from the peer");
                          }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(PlainFunctionRecordTest, ParticipantSkipsPlainFunctionRecordsAfterTheCheck) {
  PeerPair pair;
  pair.Open();
  pair.ExchangeUntilAwaitingCode();
  ASSERT_EQ(pair.Exchange(), 0);
  ASSERT_TRUE(pair.participant->KeyChecked());
  const std::string filter = pair.participant->FileTypeFilter();
  const Bytes cycle =
      PlainCycle({{static_cast<std::uint8_t>(MsgKind::kComputerName), {'n', 'e', 'u'}},
                  {static_cast<std::uint8_t>(MsgKind::kFileTypeFilter), {'*', '.', 'b'}}});
  testing::LastCycle sink;

  ASSERT_EQ(pair.participant->HandleCycle(cycle, sink), 0);
  EXPECT_EQ(pair.participant->ConsultantComputer(), "neu");
  EXPECT_EQ(pair.participant->FileTypeFilter(), filter);
  EXPECT_EQ(pair.participant_log,
            (std::vector<std::string>{"Plain function record ignored: kind 54"}));

  // Enciphered with the participant's current state, as the consultant's cipher would be in
  // step, the filter is taken.
  foundation::SessionCipher consultant_side(PeerPair::kKey);
  consultant_side.RestoreState(pair.participant_cipher.SaveState());
  Bytes enciphered = cycle;
  consultant_side.Encipher(enciphered);
  enciphered.insert(enciphered.begin(), kEncipheredMark);
  ASSERT_EQ(pair.participant->HandleCycle(enciphered, sink), 0);
  EXPECT_EQ(pair.participant->FileTypeFilter(), "*.b");
  EXPECT_EQ(pair.participant_log.size(), 1u);
}

}  // namespace
}  // namespace kx::session::connection
