#include "uikit/skin_atlas.h"

#include <gtest/gtest.h>

#include "uikit/glyph_font.h"
#include "uikit/skin_colours.h"
#include "uikit/window_shape.h"

namespace kx::uikit {
namespace {

constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

// A sheet of the built-in size, all delimiter colour, with a 3 x 2 red image at (10, 20).
SkinBitmap SmallImageSheet() {
  SkinBitmap sheet(563, 396, kGreen);
  for (int y = 20; y < 22; ++y) {
    for (int x = 10; x < 13; ++x) sheet.Set(x, y, kRed);
  }
  return sheet;
}

TEST(SkinAtlas, IsTheSheetAtTopLeftInAFieldOfDelimiterColour) {
  SkinBitmap sheet = SmallImageSheet();
  sheet.Set(0, 0, kBlue);
  sheet.Set(562, 395, kBlue);
  const SkinAtlas atlas(sheet);
  EXPECT_EQ(atlas.Pixels().width, kAtlasWidth);
  EXPECT_EQ(atlas.Pixels().height, kAtlasMinHeight);
  EXPECT_EQ(atlas.DelimiterColour(), kGreen);
  EXPECT_EQ(atlas.PixelAt({0, 0}), kBlue);
  EXPECT_EQ(atlas.PixelAt({562, 395}), kBlue);
  EXPECT_EQ(atlas.PixelAt({563, 0}), kGreen);
  EXPECT_EQ(atlas.PixelAt({1184, 411}), kGreen);
  EXPECT_EQ(atlas.PixelAt({1185, 0}), std::nullopt);
  EXPECT_EQ(atlas.PixelAt({0, -1}), std::nullopt);

  // A taller sheet makes a taller atlas; a wider one is cut; the sheet names the delimiter.
  SkinBitmap tall(1300, 500, kBlue);
  tall.Set(556, 5, kMagenta);
  tall.Set(1184, 0, kRed);
  const SkinAtlas big(tall);
  EXPECT_EQ(big.Pixels().height, 500);
  EXPECT_EQ(big.Pixels().width, kAtlasWidth);
  EXPECT_EQ(big.DelimiterColour(), kMagenta);
  EXPECT_EQ(big.PixelAt({1184, 0}), kRed);
}

TEST(SkinAtlas, MeasuresImagesByRunsUpToTheDelimiterColour) {
  SkinBitmap sheet = SmallImageSheet();
  // An image reaching the sheet's right edge continues into the atlas's delimiter field: it ends
  // there. A column on the atlas's own right edge ends at the edge.
  for (int x = 555; x < 563; ++x) sheet.Set(x, 300, kBlue);
  const SkinAtlas atlas(sheet);
  struct Case {
    Point anchor;
    ImageSize size;
  };
  for (const Case& c : {
           Case{{10, 20}, {3, 2}},
           {{11, 21}, {2, 1}},  // from inside the image: what lies right and below
           {{13, 20}, {0, 0}},  // on the delimiter: absent
           {{555, 300}, {8, 1}},
           {{-1, 0}, {0, 0}},
           {{0, -5}, {0, 0}},
           {{kAtlasWidth, 0}, {0, 0}},
           {{0, kAtlasMinHeight}, {0, 0}},
           {{2000000000, 2000000000}, {0, 0}},
       }) {
    EXPECT_EQ(atlas.Measure(c.anchor), c.size) << c.anchor.x << "," << c.anchor.y;
  }
  SkinBitmap edge(kAtlasWidth, 1, kBlue);
  EXPECT_EQ(SkinAtlas(edge).Measure({1180, 0}), (ImageSize{5, 1}));

  EXPECT_EQ(atlas.TransparentColour({10, 20}), kRed);
  EXPECT_EQ(atlas.TransparentColour({13, 20}), std::nullopt);
  EXPECT_EQ(atlas.TransparentColour({-3, 20}), std::nullopt);
}

TEST(SkinAtlas, SheetTooSmallForAnImageLeavesItAbsentAndColoursAtTheirDefaults) {
  const SkinAtlas atlas(SkinBitmap(100, 50, kBlue));
  EXPECT_EQ(atlas.DelimiterColour(), kGreen);
  EXPECT_EQ(atlas.Measure({10, 10}), (ImageSize{90, 40}));
  EXPECT_TRUE(atlas.Measure({200, 10}).Absent());
  EXPECT_TRUE(atlas.Measure({10, 60}).Absent());
  EXPECT_FALSE(MetalColour(atlas));
  EXPECT_EQ(SkinColour(atlas, 0), (Rgb{255, 51, 51}));
  EXPECT_EQ(SkinColour(atlas, 8), (Rgb{204, 51, 0}));
  EXPECT_EQ(OutsideColour(atlas), Rgb::FromPacked(kGreen));

  const SkinAtlas empty{SkinBitmap()};
  EXPECT_EQ(empty.Pixels().height, kAtlasMinHeight);
  EXPECT_TRUE(empty.Measure({0, 0}).Absent());
}

TEST(SkinAtlas, ComposedImagesGoRightOfTheSheetInRowsAndMeasureToTheirSize) {
  SkinBitmap sheet = SmallImageSheet();
  for (int y = 0; y < 396; ++y) sheet.Set(562, y, kBlue);  // an image touching the sheet's edge
  SkinAtlas atlas(sheet);
  const SkinBitmap small(10, 5, kRed);
  const SkinBitmap wide(600, 3, kBlue);
  EXPECT_EQ(atlas.AddComposedImage(small), (Point{564, 0}));
  EXPECT_EQ(atlas.AddComposedImage(SkinBitmap(20, 3, kBlue)), (Point{575, 0}));
  EXPECT_EQ(atlas.AddComposedImage(wide), (Point{564, 6}));  // no room left in the first row
  EXPECT_EQ(atlas.Measure({564, 0}), (ImageSize{10, 5}));
  EXPECT_EQ(atlas.Measure({575, 0}), (ImageSize{20, 3}));
  EXPECT_EQ(atlas.Measure({564, 6}), (ImageSize{600, 3}));
  EXPECT_EQ(atlas.Measure({562, 0}), (ImageSize{1, 396}));  // the sheet's own image is unchanged

  EXPECT_FALSE(atlas.AddComposedImage(SkinBitmap(621, 1, kRed)));  // wider than the free area
  EXPECT_FALSE(atlas.AddComposedImage(SkinBitmap(5, 406, kRed)));  // 6 + 406 + 1 > 412
  EXPECT_FALSE(atlas.AddComposedImage(SkinBitmap()));
  EXPECT_EQ(atlas.AddComposedImage(SkinBitmap(5, 405, kRed)), (Point{1165, 6}));
  // A sheet as wide as the atlas leaves no room at all.
  SkinAtlas full(SkinBitmap(kAtlasWidth, 10, kBlue));
  EXPECT_FALSE(full.AddComposedImage(small));
}

TEST(SkinColours, ReferencePixelsOrDefaults) {
  SkinBitmap sheet(563, 396, kGreen);
  sheet.Set(560, 1, kMagenta);
  sheet.Set(560, 9, 0x101010);
  sheet.Set(407, 92, 0xEEEEEE);
  sheet.Set(556, 45, 0x010203);  // skin colour 0
  sheet.Set(556, 61, 0x040506);  // skin colour 8
  const SkinAtlas atlas(sheet);
  EXPECT_EQ(OutsideColour(atlas), Rgb::FromPacked(kMagenta));
  EXPECT_EQ(TitleTextColour(atlas), (Rgb{16, 16, 16}));
  EXPECT_EQ(FormBackgroundColour(atlas), (Rgb{238, 238, 238}));
  EXPECT_FALSE(MetalColour(atlas));

  const Rgb expected[kSkinColourCount] = {{1, 2, 3},       {0, 0, 255},   {0, 204, 102},
                                          {255, 0, 255},   {255, 153, 0}, {102, 255, 0},
                                          {153, 153, 255}, {204, 204, 0}, {4, 5, 6}};
  for (int n = 0; n < kSkinColourCount; ++n) EXPECT_EQ(SkinColour(atlas, n), expected[n]) << n;
  EXPECT_EQ(SkinColour(atlas, -1), (Rgb{128, 128, 128}));
  EXPECT_EQ(SkinColour(atlas, 9), (Rgb{128, 128, 128}));

  sheet.Set(556, 29, 0x808890);
  EXPECT_EQ(MetalColour(SkinAtlas(sheet)), (Rgb{128, 136, 144}));
}

TEST(WindowShape, RunsOfPixelsThatDifferFromTheOutsideColour) {
  SkinBitmap sheet(563, 396, kGreen);
  sheet.Set(560, 1, kMagenta);
  // A 5 x 3 image at (20, 30); '#' shape, '.' outside colour.
  const char* rows[] = {"..#..", ".###.", "##.##"};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) sheet.Set(20 + x, 30 + y, rows[y][x] == '#' ? kRed : kMagenta);
  }
  const SkinAtlas atlas(sheet);
  const WindowShape shape = ShapeFromImage(atlas, {20, 30});
  const std::vector<Rect> runs = {{2, 0, 3, 1}, {1, 1, 4, 2}, {0, 2, 2, 3}, {3, 2, 5, 3}};
  EXPECT_EQ(shape.runs, runs);
  EXPECT_EQ(shape.first, (Point{2, 0}));
  EXPECT_EQ(shape.last, (Point{4, 2}));

  const WindowShape none = ShapeFromImage(atlas, {0, 0});
  EXPECT_TRUE(none.runs.empty());
  EXPECT_FALSE(none.first);
}

TEST(GlyphFont, CharactersOutsideTheSetDrawAsTheBlank) {
  struct Case {
    const char* character;
    char glyph;
  };
  for (const Case& c : {Case{"a", 'A'},
                        {"Z", 'Z'},
                        {"0", '0'},
                        {"^", '^'},
                        {"\\", '\\'},
                        {"'", '\''},
                        {"#", '#'},
                        {"\xC3\xA4", ' '},
                        {"!", ' '},
                        {"~", ' '},
                        {"ab", ' '},
                        {"", ' '}}) {
    EXPECT_EQ(GlyphFor(c.character), c.glyph) << c.character;
  }
  // Each glyph its own width plus 2 after the one before; "ä" is one blank.
  const auto width = [](char glyph) { return glyph == ' ' ? 3 : glyph == 'A' ? 5 : 7; };
  EXPECT_EQ(GlyphOffsets("aB\xC3\xA4z", width), (std::vector<int>{0, 7, 16, 21}));
}

}  // namespace
}  // namespace kx::uikit
