#pragma once
// Reads the skin sheet named by the `kchl` setting: a Windows bitmap file. The file is outside
// input (a user or a deployment may name any file), so every field is checked before a byte of
// pixel data is read, and nothing is read past the end of the data.
//
// Accepted: a "BM" file with an information header of 40, 52, 56, 108 or 124 bytes, one plane,
// 24 or 32 bits per pixel, no compression, 1..kMaxSkinSide pixels in each direction, rows stored
// bottom-up (positive height) or top-down (negative height), every row padded to 4 bytes (the
// last row's padding may be missing). The file is at most kMaxSkinFileBytes long. Anything else
// is refused with an error that says why; the caller then uses the built-in sheet.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "uikit/skin_bitmap.h"

namespace kx::uikit {

inline constexpr std::size_t kMaxSkinFileBytes = 16 * 1024 * 1024;
inline constexpr int kMaxSkinSide = 4096;

enum class SkinBitmapError : std::uint8_t {
  kNone,
  kUnreadable,           // the file could not be opened or read
  kTooLarge,             // more than kMaxSkinFileBytes
  kNotABitmap,           // no "BM" signature
  kTruncated,            // headers or pixel rows end early
  kUnsupportedHeader,    // header size, plane count or pixel data offset
  kUnsupportedBitDepth,  // not 24 or 32 bits per pixel
  kCompressed,           // any compression
  kBadDimensions,        // width or height 0 or beyond kMaxSkinSide
};

std::string_view ToString(SkinBitmapError error);

struct SkinBitmapReadResult {
  SkinBitmapError error = SkinBitmapError::kNone;
  SkinBitmap bitmap;  // empty unless error is kNone
};

SkinBitmapReadResult ReadSkinBitmap(std::span<const std::uint8_t> file);

// Reads at most kMaxSkinFileBytes + 1 bytes of the file at path and decodes them.
SkinBitmapReadResult ReadSkinBitmapFile(const std::string& path);

}  // namespace kx::uikit
