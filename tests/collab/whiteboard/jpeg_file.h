#pragma once
// Reading back what the whiteboard saved: a JPEG file decoded to 0xRRGGBB pixels, and a colour
// comparison loose enough for JPEG's rounding.

#include <cstdint>
#include <filesystem>

#include "collab/whiteboard/rgb32_image.h"

namespace kx::collab::whiteboard::testing {

// An empty picture when the file is missing or no JPEG.
Rgb32Image DecodeJpegFile(const std::filesystem::path& path);
// Every channel within 24 of the other's.
bool NearColour(std::uint32_t a, std::uint32_t b);

}  // namespace kx::collab::whiteboard::testing
