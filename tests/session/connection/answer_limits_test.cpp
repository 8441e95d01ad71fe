// Answers never exceed one data packet: large queued records and a large screen answer wait
// for later cycles, in order.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "cycle_probe.h"
#include "session/connection/testing/peer_pair.h"

namespace kx::session::connection {
namespace {

using testing::PeerPair;
using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;

// A viewer whose every answer is a fixed size, as a busy input stream would be.
class BigViewer : public ScreenViewer {
 public:
  std::vector<std::uint8_t> ConsumeUpdate(std::span<const std::uint8_t>) override {
    return Bytes(20000, 'v');
  }
};

// Runs cycles and returns the first byte of every chat and file-confirm record the participant
// would receive, checking each cycle's size on the way.
std::vector<char> Deliveries(PeerPair& pair, int cycles) {
  std::vector<char> seen;
  for (int i = 0; i < cycles; ++i) {
    EXPECT_EQ(pair.Exchange(), 0);
    EXPECT_LE(pair.to_participant.last.size(), kMaxCycleBytes);
    for (const auto& record : testing::ProbeCycle(pair, pair.to_participant.last)) {
      if (record.kind == static_cast<std::uint8_t>(MsgKind::kChat) ||
          record.kind == static_cast<std::uint8_t>(MsgKind::kFileConfirm)) {
        seen.push_back(static_cast<char>(record.data.at(0)));
      }
    }
  }
  return seen;
}

class AnswerLimitsTest : public ::testing::Test {
 protected:
  void Start(PeerPair& pair) {
    pair.Open();
    pair.ExchangeUntilAwaitingCode();
    ASSERT_EQ(pair.Exchange(), 0);
  }
  static void QueueBig(PeerPair& pair) {
    for (char c : {'a', 'b', 'c'}) {
      pair.consultant->Queue(
          tP2PMessage(MsgKind::kChat, Bytes(30000, static_cast<std::uint8_t>(c))));
    }
    pair.consultant->Queue(tP2PMessage(MsgKind::kFileConfirm, Bytes(10, 'd')));
  }
};

TEST_F(AnswerLimitsTest, LargeQueuedRecordsSpreadOverCyclesInOrder) {
  PeerPair pair;
  Start(pair);
  QueueBig(pair);
  EXPECT_THAT(Deliveries(pair, 4), ElementsAre('a', 'b', 'c', 'd'));
  EXPECT_EQ(pair.consultant->QueuedCount(), 0u);
}

TEST_F(AnswerLimitsTest, LargeScreenAnswerLeavesRoomOnlyForWhatFits) {
  BigViewer viewer;
  PeerPair pair(testing::PairOptions{.screen = {.viewer = &viewer}});
  Start(pair);
  QueueBig(pair);
  EXPECT_THAT(Deliveries(pair, 6), ElementsAre('a', 'b', 'c', 'd'));
}

TEST_F(AnswerLimitsTest, PeerCannotQueueAnswersWithoutBound) {
  // Before the key check nothing drains the queue, and every empty version list asks for an
  // agreed list and a hello: one full cycle of them would queue more than 1 MiB.
  PeerPair pair;
  pair.Open();
  const std::vector<testing::ProbedRecord> lists(
      21800, {static_cast<std::uint8_t>(MsgKind::kVersionList), {}});
  const Bytes cycle = testing::PlainCycle(lists);
  ASSERT_LE(cycle.size(), kMaxCycleBytes);
  testing::LastCycle sink;
  EXPECT_EQ(pair.consultant->HandleCycle(PeerPair::kConnectionId, cycle, sink), 965);
  EXPECT_EQ(pair.host.end_text, " (965.48) answer overflow");
  EXPECT_EQ(sink.sent, 0);
  const std::size_t queued = pair.consultant->QueuedCount();
  EXPECT_EQ(pair.consultant->HandleCycle(PeerPair::kConnectionId, cycle, sink), 965);
  EXPECT_EQ(pair.consultant->QueuedCount(), queued);
  // The session's own records still queue.
  pair.consultant->SendPermissions();
  EXPECT_EQ(pair.consultant->QueuedCount(), queued + 1);
}

TEST(P2PMessageTest, RefusesDataNoCycleCouldCarry) {
  EXPECT_NO_THROW(tP2PMessage(MsgKind::kChat, Bytes(kMaxRecordData)));
  EXPECT_THROW(tP2PMessage(MsgKind::kChat, Bytes(kMaxRecordData + 1)), std::length_error);
}

}  // namespace
}  // namespace kx::session::connection
