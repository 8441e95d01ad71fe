/*
 * Tests the answer builder's two limits. A cycle holding only the end marker goes out plain and
 * leaves the cipher untouched. Appends fill a cycle exactly to kMaxCycleBytes and refuse anything
 * past that; the full cycle is then sealed and opened again by a second cipher keyed alike.
 */
#include "session/connection/answer_builder.h"

#include <gtest/gtest.h>

#include <vector>

#include "session/connection/cycle_reader.h"

namespace kx::session::connection {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(AnswerBuilderTest, MarkerAloneIsNeverEnciphered) {
  foundation::SessionCipher cipher("k");
  const auto state = cipher.SaveState();
  AnswerBuilder answer;
  EXPECT_EQ(answer.Seal(cipher, true), Bytes(kEndMarker.begin(), kEndMarker.end()));
  // Sealing the bare marker must not advance the cipher, or the two sides would fall out of step.
  EXPECT_EQ(cipher.SaveState(), state);
}

TEST(AnswerBuilderTest, FillsExactlyToThePacketAndRefusesOneByteMore) {
  foundation::SessionCipher sender("k");
  foundation::SessionCipher receiver("k");
  AnswerBuilder answer;
  ASSERT_TRUE(answer.Append(MsgKind::kChat, Bytes(30000, 1)));
  const std::size_t room = answer.RoomForData();
  // RoomForData is what the first record left. One byte more is refused, while exactly that many
  // fits and fills the cycle.
  EXPECT_FALSE(answer.Append(MsgKind::kChat, Bytes(room + 1, 2)));
  ASSERT_TRUE(answer.Append(MsgKind::kChat, Bytes(room, 2)));
  // Once the cycle is full, even an empty record no longer fits.
  EXPECT_FALSE(answer.Append(MsgKind::kRecordingCheck, {}));
  EXPECT_TRUE(answer.HoldsRecordNeedingKey());

  const Bytes sealed = answer.Seal(sender, true);
  EXPECT_EQ(sealed.size(), kMaxCycleBytes);
  EXPECT_EQ(sealed[0], kEncipheredMark);
  Bytes plain;
  std::vector<RecordView> records;
  ASSERT_EQ(OpenCycle(receiver, sealed, plain, records), CycleStatus::kFine);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].data.size(), room);
}

}  // namespace
}  // namespace kx::session::connection
