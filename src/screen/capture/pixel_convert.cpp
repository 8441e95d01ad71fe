/*
 * Turns device pixel rows into pixel words using the shared tables. Each 32-bit pixel keeps its
 * 24-bit colour in the low bytes, with the cube index from the per-channel tables in the top byte;
 * each 16-bit pixel is looked up whole. Output slots beyond the input are filled with cube colour
 * 0's word.
 */
#include "screen/capture/pixel_convert.h"

#include <algorithm>

namespace kx::screen {

void ConvertRow32(std::span<const std::uint32_t> in, std::span<PixelWord> out) {
  const PixelTables& t = Tables();
  const std::size_t n = std::min(in.size(), out.size());
  for (std::size_t i = 0; i < n; ++i) {
    // For 0x00FF8040 the index is red_part[0xFF] + green_part[0x80] + blue_part[0x40].
    const std::uint32_t p = in[i] & 0x00FFFFFFu;
    const unsigned index =
        t.red_part[p >> 16] + t.green_part[(p >> 8) & 0xFF] + t.blue_part[p & 0xFF];
    out[i] = p | (index << 24);
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), t.cube_word[0]);
}

void ConvertRow16(std::span<const std::uint16_t> in, std::span<PixelWord> out) {
  const PixelTables& t = Tables();
  const std::size_t n = std::min(in.size(), out.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned p = in[i];
    // Shifting right by one drops green's lowest bit and packs red and the upper five green bits
    // into bits 5 to 14; 0xFFFF becomes 0x7FFF.
    out[i] = t.word_of_555[((p >> 1) & 0x7FE0u) | (p & 0x1Fu)];
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), t.cube_word[0]);
}

PixelWord FailedRowWord() { return Tables().cube_word[108]; }

std::uint8_t CursorByteOfArgb(std::uint32_t argb) {
  // Alpha below 0x80 counts as transparent; & 0xF8 keeps the top five bits of each channel.
  if ((argb >> 24) < 0x80) return kTransparentCursorByte;
  const int red = static_cast<int>((argb >> 16) & 0xF8);
  const int green = static_cast<int>((argb >> 8) & 0xF8);
  const int blue = static_cast<int>(argb & 0xF8);
  return CubeIndex(red, green, blue);
}

}  // namespace kx::screen
