/*
 * Builds the colour-cube lookup tables once and provides the per-pixel cube and fine-residual
 * conversions that the encoder and decoder share. Build fills the per-channel index parts, the
 * cube words with their fine bases, the grey indices and the 5-5-5 widenings. FineDigits and
 * ApplyFineDigits both read cube_word and fine_base through Tables(), so both ends round the same
 * way.
 */
#include "screen/codec/pixel_tables.h"

#include <algorithm>
#include <cmath>

namespace kx::screen {
namespace {

PixelTables Build() {
  PixelTables t{};
  for (int v = 0; v < 256; ++v) {
    const int level = CubeLevel(v);
    t.red_part[v] = static_cast<std::uint8_t>(level * 36);
    t.green_part[v] = static_cast<std::uint8_t>(level * 6);
    t.blue_part[v] = static_cast<std::uint8_t>(level);
  }
  for (int n = 0; n < kCubeSize; ++n) {
    const PixelWord r = 51u * static_cast<PixelWord>(n / 36);
    const PixelWord g = 51u * static_cast<PixelWord>((n / 6) % 6);
    const PixelWord b = 51u * static_cast<PixelWord>(n % 6);
    t.cube_word[n] = (static_cast<PixelWord>(n) << 24) | (r << 16) | (g << 8) | b;
    t.fine_base[n] = (t.cube_word[n] & 0x00FEFEFEu) + 0x00E0E0E0u;
  }
  for (int s = 0; s < 766; ++s) {
    // The channel sum divided by 3 is the mean; halving its level gives 0, 1 or 2. For example,
    // 765 gives mean 255, level 5, then 2, so index 86.
    t.grey_index[s] = static_cast<std::uint8_t>((CubeLevel(s / 3) / 2) * 43);
  }
  for (int p = 0; p < 32768; ++p) {
    // Scaling by 8.23 spreads 0-31 over 0-255, since 31 x 8.23 = 255.13 rounds to 255.
    auto widen = [](int c) { return static_cast<int>(std::lround(c * 8.23)); };
    t.word_of_555[p] = MakePixel(widen((p >> 10) & 31), widen((p >> 5) & 31), widen(p & 31));
  }
  return t;
}

}  // namespace

const PixelTables& Tables() {
  static const PixelTables tables = Build();
  return tables;
}

int CubeLevel(int channel) {
  // Level boundaries fall every 51 values, centred on the cube values.
  return channel < 26 ? 0 : (channel - 26) / 51 + 1;
}

std::uint8_t CubeIndex(int red, int green, int blue) {
  return static_cast<std::uint8_t>(36 * CubeLevel(red) + 6 * CubeLevel(green) + CubeLevel(blue));
}

PixelWord MakePixel(int red, int green, int blue) {
  return (static_cast<PixelWord>(CubeIndex(red, green, blue)) << 24) |
         (static_cast<PixelWord>(red) << 16) | (static_cast<PixelWord>(green) << 8) |
         static_cast<PixelWord>(blue);
}

std::uint32_t FineDigits(PixelWord w) {
  // Taking the index modulo kCubeSize keeps indices such as kNeverIndex inside the 216-entry
  // table.
  const PixelWord base = Tables().fine_base[IndexOf(w) % kCubeSize];
  std::uint32_t packed = 0;
  for (int ch = 0; ch < 3; ++ch) {
    const int shift = 8 * ch;
    const int value = static_cast<int>((w >> shift) & 0xFF) | 1;
    const int b = static_cast<int>((base >> shift) & 0xFF);
    // (value - base) mod 256 lies in 7..59 for every channel of the pixel's own level.
    const int digit = (((value - b) & 0xFF) >> 1) - 3;
    // For example, blue 10 at level 0 has base 224 and value 11. (11 - 224) & 255 = 43, 43 >> 1 =
    // 21, so the digit is 18. ApplyFineDigits then gives 0 + 36 - 26 = 10.
    packed |= static_cast<std::uint32_t>(std::clamp(digit, 0, 26)) << (5 * ch);
  }
  return packed;
}

PixelWord ApplyFineDigits(std::uint8_t index, std::uint32_t digits) {
  const PixelWord cube = Tables().cube_word[index % kCubeSize];
  PixelWord out = cube & 0xFF000000u;
  for (int ch = 0; ch < 3; ++ch) {
    const int c = static_cast<int>((cube >> (8 * ch)) & 0xFF);
    const int d = static_cast<int>((digits >> (5 * ch)) & 31);
    out |= static_cast<PixelWord>(std::clamp(c + 2 * d - 26, 0, 255)) << (8 * ch);
  }
  return out;
}

}  // namespace kx::screen
