#pragma once
// Conversion of captured device pixels into pixel words (screen/codec/pixel_tables.h), shared by
// every screen source. Thread-safe: the functions only read the process-wide tables.

#include <cstdint>
#include <span>

#include "screen/codec/pixel_tables.h"

namespace kx::screen {

// 0x00RRGGBB device pixels (24/32-bit visuals); the top byte is ignored.
void ConvertRow32(std::span<const std::uint32_t> in, std::span<PixelWord> out);

// 16-bit 5-6-5 device pixels; green loses its lowest bit and the 5-5-5 table gives the word.
void ConvertRow16(std::span<const std::uint16_t> in, std::span<PixelWord> out);

// The word shown for a row that could not be captured: cube colour 108 (dark red).
PixelWord FailedRowWord();

// A cursor image pixel (0xAARRGGBB, premultiplied as X11 delivers it) as a cursor byte: mostly
// transparent pixels become kTransparentCursorByte, the others the cube index of their colour,
// each channel reduced to 5 bits first like the 16-bit cursor bitmaps the format was made for.
std::uint8_t CursorByteOfArgb(std::uint32_t argb);

}  // namespace kx::screen
