// Updates from a misbehaving peer: each is refused with a clear error, never a crash or a write
// outside the picture (the sanitizer build checks the latter).

#include <gtest/gtest.h>

#include "screen/codec/basic_watcher.h"
#include "screen/codec/sync_zipper.h"

namespace kx::screen {
namespace {

// A 16 x 8 screen with 2 x 2 cursors.
const Bytes kStart{kCommand, kRowCodecStart, 16, 0, 8, 0, 2, 0, 2, 0};

// The result is a compressed-update command: the command byte, kCompressedUpdate, the body length
// as two bytes low byte first, then the body.
Bytes Compressed(const Bytes& raw) {
  tSyncZipper z;
  // value() throws if compression fails, which would abort the test rather than build a bad case.
  const Bytes body = z.Compress(raw).value();
  Bytes out{kCommand, kCompressedUpdate, static_cast<std::uint8_t>(body.size()),
            static_cast<std::uint8_t>(body.size() >> 8)};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

struct Case {
  const char* name;
  Bytes update;
  UpdateError error;
};

TEST(BasicWatcherHostile, BadUpdatesAreRefusedWithTheirError) {
  // Many cases are one byte short of a valid item, so they check that lengths are tested before
  // reading. The cases built with Compressed check the inflated size limit, at kMaxInflated + 1
  // bytes, and that a compressed body may not hold another compressed update.
  const Case cases[] = {
      {"lone command byte", {kCommand}, UpdateError::kTruncated},
      {"short row position", {kCommand, kRowPosition, 1}, UpdateError::kTruncated},
      {"row position beyond 12 bits",
       {kCommand, kRowPosition, 0, 16, 0, 0},
       UpdateError::kBadRowRecord},
      {"record without position", {kCoarseRecord}, UpdateError::kTruncated},
      {"short long position", {kCoarseRecord, 0xFF, 0}, UpdateError::kTruncated},
      {"unknown item", {0x12}, UpdateError::kBadItem},
      {"reserved short position", {kCoarseRecord, 252}, UpdateError::kBadRowRecord},
      {"row below the picture", {kFineRecord, 0xFF, 100, 0, 0}, UpdateError::kBadRowRecord},
      {"column right of the picture", {kFineRecord, 0xFF, 0, 0, 2}, UpdateError::kBadRowRecord},
      {"fine position without marker", {kFineRecord, 0x12, 0, 0, 0}, UpdateError::kBadRowRecord},
      {"run past the right edge", {kCoarseRecord, 124, 5, 247, 255}, UpdateError::kOutsidePicture},
      {"literals past the right edge", {kCoarseRecord, 180, 1, 2, 3}, UpdateError::kOutsidePicture},
      {"repeat without second value", {kCoarseRecord, 124, 216}, UpdateError::kBadRowRecord},
      {"run without a value", {kCoarseRecord, 124, 220}, UpdateError::kBadRowRecord},
      {"empty long run", {kCoarseRecord, 124, 5, 232, 0}, UpdateError::kBadRowRecord},
      {"long run cut off", {kCoarseRecord, 124, 5, 232}, UpdateError::kTruncated},
      {"fine literal in the gap", {kFineRecord, 0xFF, 0, 0, 0, 80}, UpdateError::kBadRowRecord},
      {"fine literal beyond base 27",
       {kFineRecord, 0xFF, 0, 0, 0, 76, 255},
       UpdateError::kBadRowRecord},
      {"fine literal cut off", {kFineRecord, 0xFF, 0, 0, 0, 10}, UpdateError::kTruncated},
      {"repeat of nothing", {kRepeatedRecord, 1, 0, 0, 0}, UpdateError::kBadRepeat},
      {"repeat at distance 0",
       {kCoarseRecord, 124, 5, kRepeatedRecord, 0, 0, 0, 0},
       UpdateError::kBadRepeat},
      {"repeat too far back",
       {kCoarseRecord, 124, 5, kRepeatedRecord, 2, 0, 0, 0},
       UpdateError::kBadRepeat},
      {"huge repeat distance", {kRepeatedRecord, 0xFF, 0xFF, 0xFF, 0xFF}, UpdateError::kBadRepeat},
      {"zero width", {kCommand, kRowCodecStart, 0, 0, 8, 0, 2, 0, 2, 0}, UpdateError::kBadGeometry},
      {"huge height",
       {kCommand, kRowCodecStart, 8, 0, 0x01, 0x10, 2, 0, 2, 0},
       UpdateError::kBadGeometry},
      {"huge cursor",
       {kCommand, kRowCodecStart, 8, 0, 8, 0, 0xFF, 0xFF, 0xFF, 0xFF},
       UpdateError::kBadGeometry},
      {"cursor image cut off",
       {kCommand, kCursorShape, 1, 0, 0, 0, 0, 0, 5, 5},
       UpdateError::kTruncated},
      {"cursor byte out of range",
       {kCommand, kCursorShape, 1, 0, 0, 0, 0, 0, 5, 5, 5, 217},
       UpdateError::kBadCursor},
      {"compressed length past the end",
       {kCommand, kCompressedUpdate, 0xFF, 0xFF, 1, 2},
       UpdateError::kTruncated},
      {"compressed garbage",
       {kCommand, kCompressedUpdate, 3, 0, 1, 2, 3},
       UpdateError::kBadCompression},
      {"inflate bomb", Compressed(Bytes(kMaxInflated + 1, kCommand)), UpdateError::kBadCompression},
      {"nested compression", Compressed(Compressed(Bytes(100, 0x00))),
       UpdateError::kNestedCompression},
      {"block data in row mode",
       {kCommand, kBlockData, 1, 0, 0, 0, 14},
       UpdateError::kBadBlockData},
      {"block complete in row mode", {kCommand, kBlockDataComplete}, UpdateError::kBadBlockData},
      {"block length past the end",
       {kCommand, kBlockData, 0xFF, 0xFF, 0xFF, 0xFF, 14},
       UpdateError::kTruncated},
      {"bad block stream",
       {kCommand, kBlockCodecStart, 16, 0, 8, 0, 2, 0, 2, 0, kCommand, kBlockData, 1, 0, 0, 0, 99,
        kCommand, kBlockDataComplete},
       UpdateError::kBadBlockData},
  };
  // Each case gets a fresh watcher, started by kStart, so every update is judged against the 16 x
  // 8 screen.
  for (const Case& c : cases) {
    tBasicWatcher watcher;
    ASSERT_EQ(watcher.ProcessUpdate(kStart), UpdateError::kNone);
    // The case name is printed with a failure to tell which entry broke.
    EXPECT_EQ(watcher.ProcessUpdate(c.update), c.error) << c.name;
    // Each error code must have text to show.
    EXPECT_FALSE(ToString(c.error).empty());
    // The watcher stays usable: a start command and a valid record decode normally.
    Bytes good = kStart;
    good.insert(good.end(), {kCoarseRecord, 124, 5, 218, kCommand, kEndOfUpdate});
    ASSERT_EQ(watcher.ProcessUpdate(good), UpdateError::kNone) << c.name;
    // The pixel that the good record writes must hold the expected cube word.
    EXPECT_EQ(watcher.picture().at(2, 1), Tables().cube_word[5]) << c.name;
  }
}

TEST(BasicWatcherHostile, ShortRecordsAtTheEdgesDecode) {
  // A fresh watcher, so nothing left over from the table cases affects the edge records.
  tBasicWatcher watcher;
  Bytes update = kStart;
  // Row 7 (last), columns 14-15 (last two) through the long form; then one literal at column 0.
  update.insert(update.end(), {kFineRecord, 0xFF, 7, 0xE0, 0x00});
  update.insert(update.end(), {kCoarseRecord, 0xFF, 0xFF, 0x0F, 0x00, 0x01, 0x02});
  EXPECT_EQ(watcher.ProcessUpdate(update), UpdateError::kNone);
  // The row step 0xFFF wraps to the same row: (7 + 0xFFF + 1) AND 0xFFF = 7.
  EXPECT_EQ(watcher.picture().at(14, 7), Tables().cube_word[1]);
  EXPECT_EQ(watcher.picture().at(15, 7), Tables().cube_word[2]);
}

}  // namespace
}  // namespace kx::screen
