#pragma once
// Writing the whiteboard's picture to a file: a JPEG of quality 90 when the name ends in ".jpg"
// (any case), otherwise a 24-bit Windows bitmap, whatever the name's extension says. Encoding is
// separate from writing so tests can decode what would be written.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "collab/whiteboard/rgb32_image.h"

namespace kx::collab::whiteboard {

inline constexpr int kJpegQuality = 90;

std::vector<std::uint8_t> EncodeJpeg(const Rgb32Image& image, int quality);
// 24 bits per pixel, rows bottom-up and padded to 4 bytes, a 40-byte information header.
std::vector<std::uint8_t> EncodeBitmap(const Rgb32Image& image);

// The name with its extension in lower case (the name the picture is stored under).
std::filesystem::path WithLowerCaseExtension(const std::filesystem::path& name);
bool IsJpegName(const std::filesystem::path& name);

// Encodes by the name's extension and writes the file through a temporary file beside it, so a
// failed write leaves an existing file as it was. False when anything fails.
bool WritePictureFile(const std::filesystem::path& name, const Rgb32Image& image);

}  // namespace kx::collab::whiteboard
