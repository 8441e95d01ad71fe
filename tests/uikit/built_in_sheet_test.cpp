/*
 * Checks the built-in skin sheet: that the committed bitmap matches, byte for byte, what the
 * default sheet painter produces once encoded, and that an atlas built from it reports the
 * expected height, delimiter and reference colours. It then measures each layout image at the size
 * the controls draw it with and checks that layout lookups return nothing for unknown image set
 * numbers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "default_sheet_painter.h"
#include "uikit/built_in_skin_sheet.h"
#include "uikit/skin_bitmap_writer.h"
#include "uikit/skin_colours.h"
#include "uikit/skin_layout.h"
#include "uikit/window_shape.h"

namespace kx::uikit {
namespace {

TEST(BuiltInSkinSheet, IsWhatTheGeneratorWrites) {
  const std::vector<std::uint8_t> generated = EncodeSkinBitmap(tools::PaintDefaultSkinSheet());
  const auto committed = BuiltInSkinSheetFile();
  // The sizes are compared first so that std::equal below never reads past the end of the
  // committed bytes.
  ASSERT_EQ(generated.size(), committed.size());
  EXPECT_TRUE(std::equal(generated.begin(), generated.end(), committed.begin()))
      << "regenerate src/uikit/default_skin_sheet.bmp with kx-skin-sheet";
}

class BuiltInSheetAtlas : public testing::Test {
 protected:
  // Each test gets its own atlas built from the built-in sheet.
  const SkinAtlas atlas_{BuiltInSkinSheet()};

  void ExpectImage(Point anchor, ImageSize size) const {
    // The trace names the anchor, so a failed measure shows which image it was.
    SCOPED_TRACE(testing::Message() << "anchor (" << anchor.x << ", " << anchor.y << ")");
    EXPECT_EQ(atlas_.Measure(anchor), size);
  }
  void ExpectImage(const SheetImage& image) const { ExpectImage(image.anchor, image.size); }
};

TEST_F(BuiltInSheetAtlas, HasTheBuiltInSizeDelimiterAndReferenceColours) {
  EXPECT_EQ(atlas_.Pixels().height, kAtlasMinHeight);
  // The sheet's bottom-right pixel holds the delimiter colour, and the atlas reads the same colour
  // as its delimiter.
  EXPECT_EQ(atlas_.PixelAt({kSheetWidth - 1, kSheetHeight - 1}), kDefaultDelimiterColour);
  EXPECT_EQ(atlas_.DelimiterColour(), kDefaultDelimiterColour);
  EXPECT_EQ(OutsideColour(atlas_), Rgb::FromPacked(0xFF00FF));
  EXPECT_TRUE(MetalColour(atlas_).has_value());
  EXPECT_NE(FormBackgroundColour(atlas_), Rgb::FromPacked(kDefaultDelimiterColour));
  EXPECT_NE(TitleTextColour(atlas_), Rgb::FromPacked(kDefaultDelimiterColour));
  // The sheet gives its own skin colours; none falls back to the defaults.
  EXPECT_EQ(SkinColour(atlas_, 1), Rgb::FromPacked(0x3478C8));
  for (int n = 0; n < kSkinColourCount; ++n) {
    // Skin colours sit in two columns at x 556 and 560, a row every 4 pixels from y 45: colour 3
    // is read at (560, 49).
    EXPECT_EQ(atlas_.PixelAt({n % 2 == 0 ? 556 : 560, 45 + n / 2 * 4}),
              SkinColour(atlas_, n).Packed());
  }
}

// The sizes the controls' drawing rules depend on.
TEST_F(BuiltInSheetAtlas, MeasuresThePiecesControlsDrawByFixedRules) {
  ExpectImage(kSliderThumb.anchor, {16, 11});
  ExpectImage(kThreeStepSliderThumb.anchor, {16, 11});
  for (const ProgressBarPieces* bar : {&kProgressBarNormal, &kProgressBarActive}) {
    ExpectImage(bar->left_cap.anchor, {4, 11});
    ExpectImage(bar->right_cap.anchor, {3, 11});
    EXPECT_EQ(atlas_.Measure(bar->middle.anchor).height, 11);
    EXPECT_EQ(atlas_.Measure(bar->fill.anchor).height, 5);
    EXPECT_EQ(atlas_.Measure(bar->end.anchor).width, 1);
  }
  // Title-bar buttons fill the 15 x 15 octagon of their windows; its corners are transparent.
  for (const int id : {3013, 3014, 3015, 3016, 3025}) {
    const std::array<Point, 4> set = *ButtonImageSet(id);
    for (const Point anchor : set) {
      ExpectImage(anchor, {15, 15});
      EXPECT_EQ(atlas_.TransparentColour(anchor), 0xFF00FF);
    }
  }
  // The title text (y 5..19) and the buttons (top 5, 15 high) fit the title bar.
  EXPECT_GE(atlas_.Measure(kFramePieces.title_bar.anchor).height, 20);
}

TEST_F(BuiltInSheetAtlas, MeasuresEveryImageAtItsLayoutSize) {
  const FramePieces& f = kFramePieces;
  for (const SheetImage* piece : {&f.top_left, &f.title_bar, &f.top_right, &f.left, &f.right,
                                  &f.bottom_left, &f.bottom, &f.bottom_right, &f.title_separator}) {
    ExpectImage(*piece);
  }
  for (const ProgressBarPieces* bar : {&kProgressBarNormal, &kProgressBarActive}) {
    for (const SheetImage* piece :
         {&bar->left_cap, &bar->middle, &bar->right_cap, &bar->fill, &bar->end}) {
      ExpectImage(*piece);
    }
  }
  ExpectImage(kPointingArrow);
  for (int id = 3001; id <= 3034; ++id) {
    // 3022 has no image set, as UnknownImageSetsAreAbsent checks.
    if (id == 3022) continue;
    const std::array<Point, 4> set = *ButtonImageSet(id);
    for (const Point anchor : set) ExpectImage(anchor, kButtonFaceSize);
  }
  for (int id = 2001; id <= 2006; ++id) {
    const std::array<Point, 8> set = *CheckBoxImageSet(id);
    // Unlike buttons, check-box face sizes differ from set to set.
    for (const Point anchor : set) ExpectImage(anchor, *CheckBoxFaceSize(id));
  }
  for (int id = 4001; id <= 4009; ++id) {
    const DoubleButtonImageSet set = *DoubleButtonImageSetFor(id);
    // Both halves of a double button have eight state images.
    for (int state = 0; state < 8; ++state) {
      ExpectImage(set.left[state], kDoubleButtonLeftSize);
      ExpectImage(set.right[state], kDoubleButtonRightSize);
    }
  }
  for (const char glyph : kGlyphCharacters) {
    const SheetImage image = *GlyphImage(glyph);
    ExpectImage(image);
    EXPECT_EQ(image.size.height, kGlyphHeight);
  }
  // The swatch is a rectangle, so its top-left corner is the anchor and its sides give the size.
  ExpectImage({kFormBackgroundSwatch.left, kFormBackgroundSwatch.top},
              {kFormBackgroundSwatch.right - kFormBackgroundSwatch.left,
               kFormBackgroundSwatch.bottom - kFormBackgroundSwatch.top});
}

TEST_F(BuiltInSheetAtlas, PointingArrowCutsIntoAShapeFromItsTip) {
  const WindowShape shape = ShapeFromImage(atlas_, kPointingArrow.anchor);
  ASSERT_FALSE(shape.runs.empty());
  // The shape's first point is (1, 1) relative to the arrow's image.
  EXPECT_EQ(shape.first, (Point{1, 1}));
}

TEST(SheetLayout, UnknownImageSetsAreAbsent) {
  // Lookups are per control kind: 4001 is a double-button set and 2001 a check-box set, so neither
  // is found as a button or check box.
  for (const int id : {3000, 3022, 3035, 2000, 4001}) EXPECT_FALSE(ButtonImageSet(id)) << id;
  for (const int id : {2000, 2007, 3001}) EXPECT_FALSE(CheckBoxImageSet(id)) << id;
  for (const int id : {4000, 4010, 2001}) EXPECT_FALSE(DoubleButtonImageSetFor(id)) << id;
  EXPECT_FALSE(GlyphImage('a'));
}

}  // namespace
}  // namespace kx::uikit
