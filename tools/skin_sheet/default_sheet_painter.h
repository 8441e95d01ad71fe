#pragma once
// Draws the program's own skin sheet: every image at the anchor and in the size the sheet layout
// gives, on the delimiter colour, with the reference pixels. Flat faces in a slate, white and
// blue palette. The drawing uses no fonts and no randomness, so it gives the same pixels on every
// machine.

#include "uikit/skin_bitmap.h"

namespace kx::tools {

uikit::SkinBitmap PaintDefaultSkinSheet();

}  // namespace kx::tools
