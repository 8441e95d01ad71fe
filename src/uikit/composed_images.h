#pragma once
// Images made at start-up from pieces of the sheet, for the atlas's free area: titles written in
// the sheet's glyph font, and symbols tinted in the ten colours (grey and skin colours 0 to 8).
// Neither ever holds the delimiter colour, so each measures to its own size once added.

#include <array>
#include <optional>
#include <string_view>

#include "uikit/rgb.h"
#include "uikit/skin_atlas.h"
#include "uikit/skin_bitmap.h"

namespace kx::uikit {

// The text in the glyph font: glyph by glyph, each its own width apart plus 2 pixels, on the
// glyphs' transparent colour. Characters outside the font are blanks. Nothing for an empty text
// or a sheet without the font.
std::optional<SkinBitmap> TitleImage(const SkinAtlas& atlas, std::string_view text);

// Grey (128, 128, 128), then skin colours 0 to 8.
std::array<Rgb, 10> TintColours(const SkinAtlas& atlas);

// Pixels brighter than this are a symbol's light outline, which tinting keeps.
inline constexpr int kTintOutlineBrightness = 200;

// The image at anchor with its body in the tint: its transparent pixels (the anchor's colour)
// and its light outline stay, every other pixel takes the tint scaled by its brightness against
// the body's brightest pixel, so a flat body takes the tint exactly and black stays black.
// Nothing for an absent image.
std::optional<SkinBitmap> TintedImage(const SkinAtlas& atlas, Point anchor, Rgb tint);

}  // namespace kx::uikit
