/*
 * Encodes a SkinBitmap as a 24-bit bottom-up Windows bitmap with a 14-byte file header and a
 * 40-byte information header, writing pixel data right after them.
 */
#include "uikit/skin_bitmap_writer.h"

namespace kx::uikit {
namespace {

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> EncodeSkinBitmap(const SkinBitmap& bitmap) {
  constexpr std::uint32_t kHeadersSize = 14 + 40;
  // Each row is padded to 4 bytes: width 5 gives 15 + 3 = 18, masked down to 16.
  const std::uint32_t row_size = (static_cast<std::uint32_t>(bitmap.width) * 3 + 3) & ~3U;
  const std::uint32_t data_size = row_size * static_cast<std::uint32_t>(bitmap.height);
  std::vector<std::uint8_t> out;
  out.reserve(kHeadersSize + data_size);
  out.push_back('B');
  out.push_back('M');
  PutLittleEndian(out, kHeadersSize + data_size, 4);
  PutLittleEndian(out, 0, 4);  // reserved
  // The pixel data offset equals the header size, 54.
  PutLittleEndian(out, kHeadersSize, 4);
  PutLittleEndian(out, 40, 4);
  PutLittleEndian(out, static_cast<std::uint32_t>(bitmap.width), 4);
  PutLittleEndian(out, static_cast<std::uint32_t>(bitmap.height), 4);
  PutLittleEndian(out, 1, 2);   // planes
  PutLittleEndian(out, 24, 2);  // bits per pixel
  PutLittleEndian(out, 0, 4);   // no compression
  PutLittleEndian(out, data_size, 4);
  PutLittleEndian(out, 2835, 4);  // 72 dots per inch, both ways
  PutLittleEndian(out, 2835, 4);
  PutLittleEndian(out, 0, 4);  // colours used
  PutLittleEndian(out, 0, 4);  // important colours
  for (int y = bitmap.height - 1; y >= 0; --y) {
    // Writes the packed value's low three bytes, lowest first, so red << 16 | green << 8 | blue
    // lands as blue, green, red, which is how the reader packs it back.
    for (int x = 0; x < bitmap.width; ++x) PutLittleEndian(out, bitmap.At(x, y), 3);
    // Fills from the row's used bytes up to row_size with zeros, for example one byte for width 5.
    for (std::uint32_t pad = static_cast<std::uint32_t>(bitmap.width) * 3; pad < row_size; ++pad) {
      out.push_back(0);
    }
  }
  return out;
}

}  // namespace kx::uikit
