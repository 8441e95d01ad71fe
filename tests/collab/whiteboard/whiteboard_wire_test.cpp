/*
 * Checks the whiteboard's wire-level pieces by calling free functions directly, with no session:
 * tool codes and pen widths in both directions, the size threshold for keeping a shape, the
 * nine-byte little-endian pointer record and its refusal of short input, and the weights of the
 * laser spot mask.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "collab/whiteboard/laser_spot.h"
#include "collab/whiteboard/whiteboard_pointer.h"
#include "collab/whiteboard/whiteboard_tool.h"

namespace kx::collab::whiteboard {
namespace {

TEST(WhiteboardTool, WireCodesAndPenWidthsBothWays) {
  struct Row {
    WhiteboardTool tool;
    std::uint16_t wire;
    int pen_width;
  };
  // Each tool maps to its own code and back again. Only the three pens have a width: 1, 4 and 9.
  const Row rows[] = {
      {WhiteboardTool::kLaser, 5, 0},     {WhiteboardTool::kPenThin, 7, 1},
      {WhiteboardTool::kPenMedium, 8, 4}, {WhiteboardTool::kPenThick, 9, 9},
      {WhiteboardTool::kRectangle, 1, 0}, {WhiteboardTool::kEllipse, 2, 0},
      {WhiteboardTool::kTextBox, 3, 0},   {WhiteboardTool::kEraser, 4, 0},
      {WhiteboardTool::kNone, 6, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(ToString(row.tool));
    EXPECT_EQ(WireCodeOf(row.tool), row.wire);
    EXPECT_EQ(ToolOfWireCode(row.wire), row.tool);
    EXPECT_EQ(PenWidthOf(row.tool), row.pen_width);
  }
  // Codes outside 1 to 9 map to no tool. ToolOfNumber(9) is also refused even though wire code 9
  // is kPenThick, so tool numbers are not wire codes.
  for (int unknown : {0, 10, 255, 65535}) {
    EXPECT_FALSE(ToolOfWireCode(static_cast<std::uint16_t>(unknown)));
  }
  EXPECT_FALSE(ToolOfNumber(9));
  EXPECT_FALSE(ToolOfNumber(-1));
}

TEST(WhiteboardTool, ShapesAreKeptOnlyWhenLargerThanTwelvePixelsBothWays) {
  struct Row {
    int dx, dy;
    bool kept;
  };
  // A shape is kept only when both |dx| and |dy| exceed 12, whatever the sign: 13×13 and -13×-13
  // are kept, but 12×40 and 200×... any size with one side at 12 or less is not.
  const Row rows[] = {{10, 50, false},  {50, 10, false},  {12, 40, false}, {13, 13, true},
                      {-13, -13, true}, {-12, 30, false}, {200, 13, true}};
  for (const Row& row : rows) {
    EXPECT_EQ(ShapeIsKept(100, 100, 100 + row.dx, 100 + row.dy), row.kept)
        << row.dx << "x" << row.dy;
  }
}

TEST(WhiteboardPointerRecord, HasTheNineByteLittleEndianLayout) {
  const WhiteboardPointer pointer{0x0102, 0xFFFF, 8, -2};
  const auto bytes = EncodeWhiteboardPointer(pointer);
  // The fields encode in order: 0x0102 as 02 01, 0xFFFF as FF FF, 8 as one byte, and -2 as four
  // bytes FE FF FF FF, making 2 + 2 + 1 + 4 = 9 bytes.
  const std::vector<std::uint8_t> expected = {0x02, 0x01, 0xFF, 0xFF, 8, 0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected);
  EXPECT_EQ(DecodeWhiteboardPointer(bytes), pointer);
  // A signed -1 value arrives as 65535.
  EXPECT_EQ(NoticeRecord(NoticeCode::kParticipantMayDraw, -1, 0).y, 65535);
}

TEST(WhiteboardPointerRecord, RefusesShortRecordsAndIgnoresTrailingBytes) {
  const std::vector<std::uint8_t> record = {7, 0, 0, 0, 3, 1, 0, 0, 0, 0xAA, 0xBB};
  // Every prefix shorter than kPointerRecordBytes is refused. The eleven-byte record decodes from
  // its first nine bytes, and 0xAA 0xBB are ignored.
  for (std::size_t size = 0; size < kPointerRecordBytes; ++size) {
    EXPECT_FALSE(DecodeWhiteboardPointer(std::span(record).first(size))) << size;
  }
  const auto decoded = DecodeWhiteboardPointer(record);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, SelectToolRecord(WireCodeOf(WhiteboardTool::kPenThin), 1));
}

TEST(LaserSpot, MaskFadesFromTheCentreToNothingAtRadiusSixteen) {
  const LaserMask& mask = LaserSpotMask();
  EXPECT_EQ(mask[16 * kLaserSpotSize + 16], 254);  // full weight is limited to 254
  EXPECT_EQ(mask[0], 0);
  EXPECT_EQ(mask[16 * kLaserSpotSize + 0], 0);  // d = 16
  // d = 8: (0.125 * 0.99609375 + 0.00390625) * 255 = 32.7
  EXPECT_EQ(mask[16 * kLaserSpotSize + 8], 32);
  // The weight rises toward the centre, so d = 12 weighs more than d = 8.
  EXPECT_GT(mask[16 * kLaserSpotSize + 12], mask[16 * kLaserSpotSize + 8]);
}

}  // namespace
}  // namespace kx::collab::whiteboard
