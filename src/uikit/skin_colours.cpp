/*
 * Reads skin colours from reference pixels of the atlas. A pixel that is absent reads as the
 * delimiter colour, and the delimiter colour then means "use the fallback" for skin colours and
 * "generate it" for metal.
 */
#include "uikit/skin_colours.h"

#include <array>

namespace kx::uikit {
namespace {

Rgb Reference(const SkinAtlas& atlas, Point point) {
  // A point outside the atlas yields no pixel, and value_or turns that into the delimiter colour.
  return Rgb::FromPacked(atlas.PixelAt(point).value_or(atlas.DelimiterColour()));
}

struct SkinColourSource {
  Point pixel;
  Rgb fallback;
};

constexpr std::array<SkinColourSource, kSkinColourCount> kSkinColours{{
    {{556, 45}, {255, 51, 51}},
    {{560, 45}, {0, 0, 255}},
    {{556, 49}, {0, 204, 102}},
    {{560, 49}, {255, 0, 255}},
    {{556, 53}, {255, 153, 0}},
    {{560, 53}, {102, 255, 0}},
    {{556, 57}, {153, 153, 255}},
    {{560, 57}, {204, 204, 0}},
    {{556, 61}, {204, 51, 0}},
}};

}  // namespace

Rgb OutsideColour(const SkinAtlas& atlas) { return Reference(atlas, {560, 1}); }
Rgb TitleTextColour(const SkinAtlas& atlas) { return Reference(atlas, {560, 9}); }
Rgb FormBackgroundColour(const SkinAtlas& atlas) { return Reference(atlas, {407, 92}); }

std::optional<Rgb> MetalColour(const SkinAtlas& atlas) {
  const Rgb metal = Reference(atlas, {556, 29});
  // A sheet pixel that really is the delimiter colour is treated the same as a missing one.
  if (metal.Packed() == atlas.DelimiterColour()) return std::nullopt;
  return metal;
}

Rgb SkinColour(const SkinAtlas& atlas, int n) {
  // Any n outside 0..kSkinColourCount - 1 returns grey before the table is indexed.
  if (n < 0 || n >= kSkinColourCount) return {128, 128, 128};
  const SkinColourSource& source = kSkinColours[static_cast<std::size_t>(n)];
  const Rgb colour = Reference(atlas, source.pixel);
  return colour.Packed() == atlas.DelimiterColour() ? source.fallback : colour;
}

}  // namespace kx::uikit
