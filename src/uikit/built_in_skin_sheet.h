#pragma once
// The program's own skin sheet (563 x 396, 24 bits per pixel), built into the program from
// default_skin_sheet.bmp beside this file. tools/skin_sheet writes that file; it is committed
// so the program needs nothing at run time, and a test checks that it is what the tool makes.

#include <cstdint>
#include <span>

#include "uikit/skin_bitmap.h"

namespace kx::uikit {

// The bitmap file's bytes.
std::span<const std::uint8_t> BuiltInSkinSheetFile();

// The decoded sheet.
SkinBitmap BuiltInSkinSheet();

}  // namespace kx::uikit
