/*
 * Tests the row encoder against fixed byte sequences and checks its output end to end through the
 * basic watcher. CubeRow builds captured rows from cube-table words, and NeverRow builds a
 * previous row for when every pixel must be coded. A RowEncoder keeps its position and its last
 * record from one call to the next. So within a test the order of calls decides the expected
 * bytes, and each test makes a fresh encoder.
 */
#include <gtest/gtest.h>

#include <vector>

#include "screen/codec/basic_watcher.h"
#include "screen/codec/row_encoder.h"

namespace kx::screen {
namespace {

using Row = std::vector<PixelWord>;

Row CubeRow(const std::vector<int>& indices) {
  Row row;
  for (int i : indices) row.push_back(Tables().cube_word[i]);
  return row;
}

// Sets all colour bits and puts kNeverIndex in the top byte; tests use this as the previous row
// wherever the whole row must be written.
Row NeverRow(std::size_t n) { return Row(n, 0x00FFFFFFu | (PixelWord{kNeverIndex} << 24)); }

// Encodes the coarse record of `indices` at row 1, column 0 and returns its row data.
Bytes CoarseData(const std::vector<int>& indices) {
  // A fresh encoder starts before row 1, which is why row 1, column 0 gives the one-down position
  // byte checked below.
  RowEncoder enc;
  Row captured = CubeRow(indices), previous = NeverRow(indices.size());
  Bytes out;
  EXPECT_TRUE(enc.EncodeCoarse(1, captured, previous, out));
  EXPECT_EQ(out[0], kCoarseRecord);
  EXPECT_EQ(out[1], 124);  // one row down, same column
  // Drops the record type and the position byte, leaving only the row data.
  return Bytes(out.begin() + 2, out.end());
}

TEST(RowEncoder, RunsAndSwapsFollowTheGoldenVectors) {
  constexpr int A = 10, B = 20;
  // Golden vectors: any change in how runs or swaps are coded breaks these exact bytes.
  EXPECT_EQ(CoarseData({A, A, A, B, B, A, A}), (Bytes{A, 218, B, 217, 218}));
  EXPECT_EQ(CoarseData({A, B, A, A, A}), (Bytes{A, B, 216, 218}));
  // Long rows of one index exercise the longer run counts, up to a 4096-pixel row.
  EXPECT_EQ(CoarseData(std::vector<int>(17, A)), (Bytes{A, 232, 16}));
  EXPECT_EQ(CoarseData(std::vector<int>(4096, A)), (Bytes{A, 247, 255}));
}

TEST(RowEncoder, PositionsUseTheShortFormWithinItsRange) {
  RowEncoder enc;
  Bytes out;
  // The lambda reuses enc, so each expected position is relative to the record of the call before
  // it, in the order written below.
  auto encode_at = [&](int row, int column) {
    // previous equals captured except at the one changed column, so each record holds a single
    // pixel after its position.
    Row captured = CubeRow(std::vector<int>(64, 0)), previous = captured;
    captured[column] = Tables().cube_word[5];
    out.clear();
    enc.EncodeCoarse(row, captured, previous, out);
    return Bytes(out.begin() + 1, out.end() - 1);  // position bytes without the literal
  };
  EXPECT_EQ(encode_at(1, 31), (Bytes{248}));  // one down, 31 right
  EXPECT_EQ(encode_at(2, 0), (Bytes{0}));     // one down, 31 left
  EXPECT_EQ(encode_at(5, 31), (Bytes{250}));  // three down, 31 right
  // Five down, 32 right: dr = 4, dc = 32 in the long form.
  EXPECT_EQ(encode_at(10, 63), (Bytes{0xFF, 0x04, 0x00, 0x02}));
}

TEST(RowEncoder, FineLiteralWithoutChangeIsOneByte) {
  RowEncoder enc;
  const Row captured{MakePixel(1, 1, 1), MakePixel(50, 50, 50)};
  // previous holds the cube word of each captured pixel's index, so the coarse indices already
  // agree and only the fine record is written.
  Row previous{Tables().cube_word[IndexOf(captured[0])], Tables().cube_word[IndexOf(captured[1])]};
  Bytes out;
  EXPECT_EQ(enc.EncodeFine(7, captured, previous, out), FineRowResult::kWritten);
  // Digits 13,13,13 against 0: the two-byte form 9841; then the same digits again: 153.
  EXPECT_EQ(out, (Bytes{kFineRecord, 0xFF, 0x07, 0x00, 0x00, 38, 113, 153}));
  // EncodeFine stores the captured words into previous.
  EXPECT_EQ(previous, captured);
}

TEST(RowEncoder, FineRecordStopsAtAnIndexMismatch) {
  RowEncoder enc;
  const Row captured{MakePixel(1, 1, 1), MakePixel(200, 0, 0), MakePixel(2, 2, 2)};
  Row previous = CubeRow({0, 0, 0});
  Bytes out;
  // Pixel 0 is coded and stored back; pixel 1's index differs from previous, so encoding stops
  // there and pixel 2 keeps its old word.
  EXPECT_EQ(enc.EncodeFine(0, captured, previous, out), FineRowResult::kIndexMismatch);
  EXPECT_EQ(previous[0], captured[0]);
  EXPECT_EQ(previous[2], Tables().cube_word[0]);
}

TEST(RowEncoder, RepeatedRecordIsReplacedAndDecodedAgain) {
  RowEncoder enc;
  const Row captured = CubeRow({3, 3, 9, 9, 9, 100});
  Bytes update{kCommand, kRowCodecStart, 6, 0, 4, 0, 2, 0, 2, 0};
  for (int row = 1; row <= 3; ++row) {
    Row previous = NeverRow(captured.size());
    // The same row is encoded at rows 1 to 3 against a fresh previous row each time; the second
    // and third records equal the first and are written as repeats.
    enc.EncodeCoarse(row, captured, previous, update);
  }
  // The first record in full, then two 5-byte repeats at distance 1.
  const Bytes tail(update.end() - 10, update.end());
  EXPECT_EQ(tail, (Bytes{kRepeatedRecord, 1, 0, 0, 0, kRepeatedRecord, 1, 0, 0, 0}));
  update.push_back(kCommand);
  update.push_back(kEndOfUpdate);

  // Decodes the whole update, from the start command prefixed above to the end marker appended
  // here.
  tBasicWatcher watcher;
  ASSERT_EQ(watcher.ProcessUpdate(update), UpdateError::kNone);
  for (int row = 1; row <= 3; ++row) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(watcher.picture().at(x, row), captured[x]);
  }
  // Row 0 was never encoded and stays zero.
  EXPECT_EQ(watcher.picture().at(0, 0), 0u);
}

TEST(RowEncoder, ResetForgetsTheCacheAndPosition) {
  RowEncoder enc;
  const Row captured = CubeRow({1, 2, 3});
  Bytes first, second;
  Row previous = NeverRow(3);
  enc.EncodeCoarse(1, captured, previous, first);
  // Reset returns the encoder to its initial state, so the same call yields the same bytes;
  // last_row then reflects only the second call.
  enc.Reset();
  previous = NeverRow(3);
  enc.EncodeCoarse(1, captured, previous, second);
  EXPECT_EQ(first, second);
  EXPECT_EQ(enc.last_row(), 1);
}

}  // namespace
}  // namespace kx::screen
