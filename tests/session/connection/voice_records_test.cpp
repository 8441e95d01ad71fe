// The voice records of a cycle reach the voice function as bursts: the records that come one
// after another, ended by any other record or by the cycle's end; the format byte on its own.

#include <gtest/gtest.h>

#include <vector>

#include "cycle_probe.h"
#include "session/connection/testing/peer_pair.h"

namespace kx::session::connection {
namespace {

using testing::PeerPair;
using testing::PlainCycle;
using Bytes = std::vector<std::uint8_t>;

class RecordingVoice : public VoiceFunctions {
 public:
  void BurstReceived(std::span<const std::span<const std::uint8_t>> items) override {
    std::vector<Bytes> burst;
    for (auto item : items) burst.emplace_back(item.begin(), item.end());
    bursts.push_back(std::move(burst));
  }
  void FormatReceived(std::uint8_t format) override { formats.push_back(format); }
  std::vector<std::vector<Bytes>> bursts;
  std::vector<std::uint8_t> formats;
};

TEST(ClientConnectionVoice, ConsecutiveVoiceRecordsArriveAsOneBurst) {
  RecordingVoice voice;
  PeerPair pair(testing::PairOptions{.voice = &voice});
  pair.Open();
  pair.ExchangeUntilAwaitingCode();
  ASSERT_EQ(pair.Exchange(), 0);
  ASSERT_TRUE(pair.consultant->KeyChecked());

  constexpr auto kVoice = static_cast<std::uint8_t>(MsgKind::kVoiceData);
  constexpr auto kFormat = static_cast<std::uint8_t>(MsgKind::kVoiceFormat);
  constexpr auto kChat = static_cast<std::uint8_t>(MsgKind::kChat);
  const Bytes a(65, 1), b(65, 2), c(65, 3), odd(7, 4);
  const Bytes cycle = PlainCycle({{kVoice, a},
                                  {kVoice, b},
                                  {kVoice, odd},
                                  {kChat, {'x'}},
                                  {kVoice, c},
                                  {kFormat, {33}},
                                  {kVoice, a}});
  ASSERT_EQ(pair.SendAsParticipant(cycle, PeerPair::Form::kEnciphered), 0);
  // The odd-sized record is the voice function's to judge; the chat line ends the first burst,
  // the format record the second, the cycle's end the third.
  const std::vector<std::vector<Bytes>> expected{{a, b, odd}, {c}, {a}};
  EXPECT_EQ(voice.bursts, expected);
  EXPECT_EQ(voice.formats, std::vector<std::uint8_t>{33});
  // Every received voice record goes to the recording, as received.
  int recorded = 0;
  for (const auto& entry : pair.recorder.entries) {
    if (entry.kind == kVoice && entry.direction == 1) ++recorded;
  }
  EXPECT_EQ(recorded, 5);
}

}  // namespace
}  // namespace kx::session::connection
