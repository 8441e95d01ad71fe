/*
 * Decodes an uncompressed 24- or 32-bit Windows bitmap from bytes into a SkinBitmap, or says why
 * it refuses. ReadSkinBitmapFile reads at most one byte more than the size limit from disk and
 * hands the bytes to ReadSkinBitmap. ReadSkinBitmap checks size, signature, header size, fixed
 * header fields and dimensions, in that order, before it touches pixel data. The little-endian
 * helpers do no bounds checks of their own, so each read they do follows a length check on the
 * span.
 */
#include "uikit/skin_bitmap_reader.h"

#include <array>
#include <fstream>
#include <vector>

namespace kx::uikit {
namespace {

// The file header is 14 bytes, so the information header, with its own size as its first field,
// starts at this offset.
constexpr std::size_t kFileHeaderBytes = 14;

std::uint32_t U16(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::uint32_t>(d[at] | d[at + 1] << 8);
}

std::uint32_t U32(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
         static_cast<std::uint32_t>(d[at + 2]) << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// Sign-extends through int32 but returns int64, so negating a height of INT32_MIN later cannot
// overflow.
std::int64_t S32(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::int32_t>(U32(d, at));
}

SkinBitmapReadResult Fail(SkinBitmapError error) { return {error, {}}; }

bool KnownInfoHeaderSize(std::uint32_t size) {
  static constexpr std::array<std::uint32_t, 5> kSizes{40, 52, 56, 108, 124};
  for (const std::uint32_t known : kSizes) {
    if (size == known) return true;
  }
  return false;
}

}  // namespace

SkinBitmapReadResult ReadSkinBitmap(std::span<const std::uint8_t> file) {
  // Checked first, so an oversized input is refused before any field is parsed.
  if (file.size() > kMaxSkinFileBytes) return Fail(SkinBitmapError::kTooLarge);
  if (file.size() < 2) return Fail(SkinBitmapError::kTruncated);
  if (file[0] != 'B' || file[1] != 'M') return Fail(SkinBitmapError::kNotABitmap);
  // Four more bytes are needed to read the information header's size at offsets 14..17.
  if (file.size() < kFileHeaderBytes + 4) return Fail(SkinBitmapError::kTruncated);
  const std::uint32_t info_size = U32(file, kFileHeaderBytes);
  if (!KnownInfoHeaderSize(info_size)) return Fail(SkinBitmapError::kUnsupportedHeader);
  const std::size_t headers_end = kFileHeaderBytes + info_size;
  // Every accepted header size is at least 40, so headers_end is at least 54 and covers each fixed
  // field read below, the last of which ends at offset 34.
  if (file.size() < headers_end) return Fail(SkinBitmapError::kTruncated);

  const std::uint32_t pixel_offset = U32(file, 10);
  const std::int64_t width = S32(file, 18);
  const std::int64_t signed_height = S32(file, 22);
  const std::uint32_t planes = U16(file, 26);
  const std::uint32_t bits = U16(file, 28);
  const std::uint32_t compression = U32(file, 30);
  // Pixel data overlapping the headers is refused.
  if (planes != 1 || pixel_offset < headers_end) return Fail(SkinBitmapError::kUnsupportedHeader);
  if (bits != 24 && bits != 32) return Fail(SkinBitmapError::kUnsupportedBitDepth);
  if (compression != 0) return Fail(SkinBitmapError::kCompressed);
  const bool top_down = signed_height < 0;
  const std::int64_t height = top_down ? -signed_height : signed_height;
  // Bounding both sides here keeps row_bytes, stride and needed small; at most 4096 * 4 bytes per
  // row.
  if (width < 1 || width > kMaxSkinSide || height < 1 || height > kMaxSkinSide) {
    return Fail(SkinBitmapError::kBadDimensions);
  }

  const std::size_t bytes_per_pixel = bits / 8;
  const std::size_t row_bytes = static_cast<std::size_t>(width) * bytes_per_pixel;
  // Rows are padded to a multiple of 4 bytes: width 5 at 24 bits gives row_bytes 15 and stride 16.
  const std::size_t stride = (row_bytes + 3) / 4 * 4;
  // The last row's padding is not required: width 5, height 2, offset 54 at 24 bits needs 54 + 16
  // + 15 = 85 bytes.
  const std::size_t needed =
      pixel_offset + stride * static_cast<std::size_t>(height - 1) + row_bytes;
  if (file.size() < needed) return Fail(SkinBitmapError::kTruncated);

  SkinBitmapReadResult result;
  result.bitmap = SkinBitmap(static_cast<int>(width), static_cast<int>(height), 0);
  for (int y = 0; y < result.bitmap.height; ++y) {
    // A positive height stores the bottom row first, so output row 0 comes from the last stored
    // row.
    const int stored_row = top_down ? y : result.bitmap.height - 1 - y;
    std::size_t at = pixel_offset + stride * static_cast<std::size_t>(stored_row);
    // Stepping by bytes_per_pixel skips the fourth byte of each 32-bit pixel.
    for (int x = 0; x < result.bitmap.width; ++x, at += bytes_per_pixel) {
      // Stored blue, green, red (and an unused fourth byte at 32 bits).
      result.bitmap.Set(x, y,
                        static_cast<std::uint32_t>(file[at + 2]) << 16 |
                            static_cast<std::uint32_t>(file[at + 1]) << 8 | file[at]);
    }
  }
  return result;
}

SkinBitmapReadResult ReadSkinBitmapFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(SkinBitmapError::kUnreadable);
  // One byte over the limit is read so an oversized file reaches ReadSkinBitmap as kTooLarge
  // rather than being quietly cut.
  std::vector<std::uint8_t> data(kMaxSkinFileBytes + 1);
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // A short file sets only eofbit and failbit, not badbit, so it is still decoded; gcount then
  // gives the bytes actually read.
  if (in.bad()) return Fail(SkinBitmapError::kUnreadable);
  data.resize(static_cast<std::size_t>(in.gcount()));
  return ReadSkinBitmap(data);
}

std::string_view ToString(SkinBitmapError error) {
  switch (error) {
    case SkinBitmapError::kNone:
      return "none";
    case SkinBitmapError::kUnreadable:
      return "unreadable";
    case SkinBitmapError::kTooLarge:
      return "too-large";
    case SkinBitmapError::kNotABitmap:
      return "not-a-bitmap";
    case SkinBitmapError::kTruncated:
      return "truncated";
    case SkinBitmapError::kUnsupportedHeader:
      return "unsupported-header";
    case SkinBitmapError::kUnsupportedBitDepth:
      return "unsupported-bit-depth";
    case SkinBitmapError::kCompressed:
      return "compressed";
    case SkinBitmapError::kBadDimensions:
      return "bad-dimensions";
  }
  return "?";
}

}  // namespace kx::uikit
