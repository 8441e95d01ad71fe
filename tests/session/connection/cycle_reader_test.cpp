/*
 * Tests splitting a cycle into records and opening an enciphered cycle. SplitCycle reads a kind, a
 * two-byte little-endian length and the data, repeating until only the trailing end marker
 * remains. It reports input that is too short, lacks the marker or overruns. When OpenCycle
 * refuses a cycle, it must leave the receiving cipher as it was; when it accepts one, the receiver
 * must end in the sender's state.
 */
#include "session/connection/cycle_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "session/connection/peer_protocol.h"

namespace kx::session::connection {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes WithMarker(Bytes body) {
  body.insert(body.end(), kEndMarker.begin(), kEndMarker.end());
  return body;
}

TEST(SplitCycleTest, ReadsRecordsUpToTheMarker) {
  std::vector<RecordView> records;
  // There are three records here: kind 24 with two bytes, kind 57 with none, and kind 19 with one
  // byte.
  const Bytes cycle = WithMarker({24, 2, 0, 'h', 'i', 57, 0, 0, 19, 1, 0, 9});
  ASSERT_EQ(SplitCycle(cycle, records), CycleStatus::kFine);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].kind, 24);
  EXPECT_EQ(Bytes(records[0].data.begin(), records[0].data.end()), (Bytes{'h', 'i'}));
  EXPECT_TRUE(records[1].data.empty());
  EXPECT_EQ(records[2].data.size(), 1u);
  // A record may hold bytes that look like the marker; only the last four bytes count.
  const Bytes inner = WithMarker({24, 4, 0, 0x4B, 0x58, 0x43, 0x45});
  ASSERT_EQ(SplitCycle(inner, records), CycleStatus::kFine);
  EXPECT_EQ(records.size(), 1u);
}

TEST(SplitCycleTest, RefusesMalformedCycles) {
  struct Case {
    Bytes cycle;
    CycleStatus status;
  };
  // Empty input and three bytes are both shorter than the marker. Four bytes that are not the
  // marker are refused. A length beyond the data overruns, whether it is 3 with two bytes present
  // or 0xFFFF with none, and so does a header cut off after its first length byte.
  const Case cases[] = {
      {{}, CycleStatus::kTooShort},
      {{0x4B, 0x58, 0x43}, CycleStatus::kTooShort},
      {{0x4B, 0x58, 0x43, 0x46}, CycleStatus::kBadEndMarker},
      {WithMarker({24, 3, 0, 'a', 'b'}), CycleStatus::kOverrun},
      {WithMarker({24, 0xFF, 0xFF}), CycleStatus::kOverrun},
      {WithMarker({24, 0}), CycleStatus::kOverrun},
  };
  for (const Case& c : cases) {
    std::vector<RecordView> records;
    EXPECT_EQ(SplitCycle(c.cycle, records), c.status) << ::testing::PrintToString(c.cycle);
  }
}

TEST(OpenCycleTest, RestoresTheCipherWhenRefusingAndAdvancesWhenFine) {
  foundation::SessionCipher sender("k");
  foundation::SessionCipher receiver("k");
  Bytes good = WithMarker({24, 1, 0, 'x'});
  sender.Encipher(good);
  // The mark is put in front after enciphering, so it travels plain.
  good.insert(good.begin(), kEncipheredMark);

  Bytes plain;
  std::vector<RecordView> records;
  const auto before = receiver.SaveState();
  // This has the same size and mark as the good cycle, but its deciphered body does not end in the
  // marker, so the receiver must be rolled back.
  Bytes garbage(good.size(), 0x55);
  garbage[0] = kEncipheredMark;
  EXPECT_EQ(OpenCycle(receiver, garbage, plain, records), CycleStatus::kBadEndMarker);
  EXPECT_EQ(receiver.SaveState(), before);
  ASSERT_EQ(OpenCycle(receiver, good, plain, records), CycleStatus::kFine);
  // Both ciphers have now run over the same bytes, so their states agree.
  EXPECT_EQ(receiver.SaveState(), sender.SaveState());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].data[0], 'x');
}

}  // namespace
}  // namespace kx::session::connection
