#pragma once
// Writes a picture as a Windows bitmap the skin reader accepts: 24 bits per pixel, rows bottom-up
// and padded to 4 bytes, a 40-byte information header, no colour table. The output depends only
// on the pixels, so a sheet generated twice gives the same bytes.

#include <cstdint>
#include <vector>

#include "uikit/skin_bitmap.h"

namespace kx::uikit {

std::vector<std::uint8_t> EncodeSkinBitmap(const SkinBitmap& bitmap);

}  // namespace kx::uikit
