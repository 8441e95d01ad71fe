/*
 * Checks the colour tables against their definitions. An exhaustive loop over every RGB colour
 * compares the cube index with a threshold function and with the sum of the per-channel part
 * tables. It also checks that the coarse index plus the fine digits rebuild each channel within
 * one. A second test pins single entries of the cube word, fine base, grey and 555 tables.
 */
#include "screen/codec/pixel_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kx::screen {
namespace {

// The cut points lie 25 above each multiple of 51, splitting 0 to 255 into six levels; for example
// 100 is level 2 and 230 is level 5.
int LevelByDefinition(int v) {
  if (v <= 25) return 0;
  if (v <= 76) return 1;
  if (v <= 127) return 2;
  if (v <= 178) return 3;
  if (v <= 229) return 4;
  return 5;
}

TEST(PixelTables, EveryColourMatchesTheCubeDefinitionAndFineRebuildsWithinOne) {
  const PixelTables& t = Tables();
  for (int r = 0; r < 256; ++r) {
    for (int g = 0; g < 256; ++g) {
      for (int b = 0; b < 256; ++b) {
        const PixelWord w = MakePixel(r, g, b);
        // Red carries weight 36 and green weight 6, so pure red 255 gives 36 x 5 = 180.
        const int index =
            36 * LevelByDefinition(r) + 6 * LevelByDefinition(g) + LevelByDefinition(b);
        ASSERT_EQ(IndexOf(w), index) << r << "," << g << "," << b;
        // The three part tables add up to the index, so a lookup needs no multiplication.
        ASSERT_EQ(t.red_part[r] + t.green_part[g] + t.blue_part[b], index);
        const PixelWord back = ApplyFineDigits(IndexOf(w), FineDigits(w));
        ASSERT_LE(std::abs(RedOf(back) - r), 1) << r << "," << g << "," << b;
        ASSERT_LE(std::abs(GreenOf(back) - g), 1);
        ASSERT_LE(std::abs(BlueOf(back) - b), 1);
        // The rebuilt colour stays in the same cube cell as the original.
        ASSERT_EQ(IndexOf(back), index);
      }
    }
  }
}

TEST(PixelTables, CubeWordsFineBasesGreyAnd555Tables) {
  const PixelTables& t = Tables();
  EXPECT_EQ(t.cube_word[0], 0x00000000u);
  // Index 108 is 36 x 3, red level 3; the word holds the index in its top byte (0x6C) and red 153
  // (0x99) below it.
  EXPECT_EQ(t.cube_word[108], 0x6C990000u);  // red 153
  EXPECT_EQ(t.cube_word[215], 0xD7FFFFFFu);
  EXPECT_EQ(t.fine_base[215], (0x00FEFEFEu & 0xD7FFFFFFu) + 0x00E0E0E0u);
  EXPECT_EQ(t.grey_index[0], 0);
  // grey_index is indexed by the channel sum r + g + b, which runs from 0 to 765.
  EXPECT_EQ(t.grey_index[3 * 51], 0);    // level 1 -> black
  EXPECT_EQ(t.grey_index[3 * 100], 43);  // level 2 -> 51-grey
  EXPECT_EQ(t.grey_index[3 * 178], 43);  // level 3 -> 51-grey
  EXPECT_EQ(t.grey_index[3 * 179], 86);  // level 4 -> 102-grey
  EXPECT_EQ(t.grey_index[765], 86);      // level 5 -> 102-grey
  EXPECT_EQ(t.word_of_555[0x7FFF], MakePixel(255, 255, 255));
  EXPECT_EQ(t.word_of_555[1 << 10], MakePixel(8, 0, 0));  // round(8.23)
  EXPECT_EQ(t.word_of_555[16], MakePixel(0, 0, 132));     // round(16 x 8.23) = 132
}

}  // namespace
}  // namespace kx::screen
