// Images composed at start-up: a title in the glyph font and a symbol in the ten tint colours,
// each measuring to its own size once placed in the atlas.
#include "uikit/composed_images.h"

#include <gtest/gtest.h>

#include "uikit/built_in_skin_sheet.h"
#include "uikit/skin_colours.h"
#include "uikit/skin_layout.h"

namespace kx::uikit {
namespace {

int GlyphWidth(const SkinAtlas& atlas, char glyph) {
  return atlas.Measure(GlyphImage(glyph)->anchor).width;
}

TEST(TitleImage, SetsTheGlyphsSideBySideTwoPixelsApart) {
  SkinAtlas atlas(BuiltInSkinSheet());
  const std::optional<SkinBitmap> title = TitleImage(atlas, "Ka ä");
  ASSERT_TRUE(title.has_value());
  // "ä" is no glyph of the font: it is a blank.
  const int k = GlyphWidth(atlas, 'K'), a = GlyphWidth(atlas, 'A'), blank = GlyphWidth(atlas, ' ');
  EXPECT_EQ(title->width, k + 2 + a + 2 + blank + 2 + blank);
  // The "A" starts after the "K" and its gap, pixel for pixel as on the sheet.
  const Point a_anchor = GlyphImage('A')->anchor;
  for (int y = 0; y < title->height; ++y) {
    for (int x = 0; x < a; ++x) {
      ASSERT_EQ(title->At(k + 2 + x, y), atlas.Pixels().At(a_anchor.x + x, a_anchor.y + y));
    }
  }
  const std::optional<Point> placed = atlas.AddComposedImage(*title);
  ASSERT_TRUE(placed.has_value());
  EXPECT_EQ(atlas.Measure(*placed), (ImageSize{title->width, title->height}));

  EXPECT_FALSE(TitleImage(atlas, "").has_value());
  SkinAtlas no_font(SkinBitmap(40, 40, 0x808080));  // a sheet without the font
  EXPECT_FALSE(TitleImage(no_font, "OK").has_value());
}

TEST(TintedImage, TurnsTheSymbolIntoEachColourAndKeepsItsOutside) {
  SkinAtlas atlas(BuiltInSkinSheet());
  const std::array<Rgb, 10> tints = TintColours(atlas);
  EXPECT_EQ(tints[0], (Rgb{128, 128, 128}));
  EXPECT_EQ(tints[1], SkinColour(atlas, 0));
  EXPECT_EQ(tints[9], SkinColour(atlas, 8));

  const Point arrow = kPointingArrow.anchor;
  const std::uint32_t outside = *atlas.TransparentColour(arrow);
  for (const Rgb tint : tints) {
    const std::optional<SkinBitmap> tile = TintedImage(atlas, arrow, tint);
    ASSERT_TRUE(tile.has_value());
    bool body_takes_the_tint = false;
    for (int y = 0; y < tile->height; ++y) {
      for (int x = 0; x < tile->width; ++x) {
        const std::uint32_t was = atlas.Pixels().At(arrow.x + x, arrow.y + y);
        const std::uint32_t now = tile->At(x, y);
        ASSERT_NE(now, atlas.DelimiterColour());
        if (was == outside || was == 0xFFFFFF || was == 0x000000) {
          ASSERT_EQ(now, was);  // outside, light outline and black stay
        } else {
          body_takes_the_tint = body_takes_the_tint || Rgb::FromPacked(now) == tint;
        }
      }
    }
    EXPECT_TRUE(body_takes_the_tint);
    const std::optional<Point> placed = atlas.AddComposedImage(*tile);
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(atlas.Measure(*placed), atlas.Measure(arrow));
  }
  EXPECT_FALSE(TintedImage(atlas, Point{556, 5}, tints[1]).has_value());  // the delimiter
}

}  // namespace
}  // namespace kx::uikit
