#pragma once
// Colours the skin sheet gives by reference pixels at fixed places:
//   (560, 1)   outside colour of window shapes
//   (560, 9)   frame title text
//   (407, 92)  background of framed forms
//   (556, 29)  metal colour: a plain metal background unless it is the delimiter colour
//   (556, 45), (560, 45), (556, 49), (560, 49), (556, 53), (560, 53), (556, 57), (560, 57),
//   (556, 61)  skin colours 0 to 8
// A reference pixel the sheet does not have reads as the delimiter colour (the atlas around the
// sheet), so a small sheet falls back to the defaults where there are defaults.

#include <optional>

#include "uikit/rgb.h"
#include "uikit/skin_atlas.h"

namespace kx::uikit {

inline constexpr int kSkinColourCount = 9;

Rgb OutsideColour(const SkinAtlas& atlas);
Rgb TitleTextColour(const SkinAtlas& atlas);
Rgb FormBackgroundColour(const SkinAtlas& atlas);

// Nothing when the metal background is to be generated.
std::optional<Rgb> MetalColour(const SkinAtlas& atlas);

// Skin colour n: its reference pixel, or the default when that pixel is the delimiter colour;
// n outside 0..8 is grey (128, 128, 128). Colours 0 and 1 mark the local and the remote user.
Rgb SkinColour(const SkinAtlas& atlas, int n);

}  // namespace kx::uikit
