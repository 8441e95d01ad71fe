#pragma once
// The pixel word and the colour cube shared by the screen encoder and decoder.
//
// A pixel word holds blue in bits 0-7, green in 8-15, red in 16-23 and the colour-cube index
// (0-215) in bits 24-31. The cube has six levels per channel: a channel value maps to level 0 for
// 0-25, 1 for 26-76, 2 for 77-127, 3 for 128-178, 4 for 179-229 and 5 for 230-255, and a level's
// cube value is 51 x level. The cube index is 36 x level(red) + 6 x level(green) + level(blue).
//
// The tables are built once, on first use, and are immutable afterwards, so any thread may read
// them.

#include <array>
#include <cstdint>

namespace kx::screen {

using PixelWord = std::uint32_t;

inline constexpr int kCubeSize = 216;
// An index that never occurs in a captured pixel; a previous frame filled with it differs from
// every captured row.
inline constexpr std::uint8_t kNeverIndex = 217;
// Cursor image byte meaning "transparent".
inline constexpr std::uint8_t kTransparentCursorByte = 216;

struct PixelTables {
  // Indexed by a channel value: level x 36, level x 6 and level.
  std::array<std::uint8_t, 256> red_part;
  std::array<std::uint8_t, 256> green_part;
  std::array<std::uint8_t, 256> blue_part;
  // Cube colour word of each index: the index in bits 24-31 and 51 x level per channel.
  std::array<PixelWord, kCubeSize> cube_word;
  // (cube word AND 0x00FEFEFE) + 0x00E0E0E0: the base from which fine residual digits are taken.
  std::array<PixelWord, kCubeSize> fine_base;
  // Indexed by blue + green + red (0-765): the cube index 0, 43 or 86 used for greyed pixels.
  std::array<std::uint8_t, 766> grey_index;
  // Indexed by the 15 low bits of a 5-5-5 pixel: the pixel word of the widened colour.
  std::array<PixelWord, 32768> word_of_555;
};

// The process-wide tables, built on the first call.
const PixelTables& Tables();

// Cube level (0-5) of a channel value.
int CubeLevel(int channel);

// Cube index of a colour.
std::uint8_t CubeIndex(int red, int green, int blue);

// The pixel word of a colour: the exact channels and their cube index.
PixelWord MakePixel(int red, int green, int blue);

inline std::uint8_t IndexOf(PixelWord w) { return static_cast<std::uint8_t>(w >> 24); }
inline int BlueOf(PixelWord w) { return static_cast<int>(w & 0xFF); }
inline int GreenOf(PixelWord w) { return static_cast<int>((w >> 8) & 0xFF); }
inline int RedOf(PixelWord w) { return static_cast<int>((w >> 16) & 0xFF); }

// The three fine residual digits (each 0-26) of a pixel against its own cube colour, packed as
// blue + 32 x green + 1024 x red. The decoder's pixel is the cube word plus 2 x digit - 26 per
// channel, which is within 1 of the original channel.
std::uint32_t FineDigits(PixelWord w);

// The pixel a decoder rebuilds from a cube index and packed fine digits. Channels are clamped to
// 0-255 so that digits from a hostile peer cannot spill into a neighbouring channel.
PixelWord ApplyFineDigits(std::uint8_t index, std::uint32_t digits);

}  // namespace kx::screen
