#pragma once
// Synthetic screens for the codec tests: gradients, text-like glyph rows and moving rectangles,
// all derived from a frame number and a fixed seed so that every run sees the same pixels.

#include <cstdint>
#include <vector>

#include "screen/codec/pixel_tables.h"

namespace kx::screen::testing {

struct Frame {
  int width;
  int height;
  std::vector<PixelWord> pixels;
  PixelWord& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline Frame MakeFrame(int width, int height, int number, std::uint32_t seed = 12345) {
  Frame f{width, height, std::vector<PixelWord>(static_cast<std::size_t>(width) * height)};
  // Background: a diagonal gradient that shifts a little with the frame number.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      f.at(x, y) = MakePixel((x * 255) / width, (y * 255) / height, (x + y + number * 3) & 0xFF);
    }
  }
  // Text-like rows: short glyph strokes in dark grey on a white band.
  std::uint32_t r = seed;
  auto next = [&r] { return r = r * 1103515245u + 12345u, (r >> 16) & 0x7FFF; };
  for (int y = height / 4; y < height / 4 + 10 && y < height; ++y) {
    for (int x = 0; x < width; ++x) f.at(x, y) = MakePixel(250, 250, 250);
  }
  for (int glyph = 0; glyph < width / 6; ++glyph) {
    const std::uint32_t bits = next() ^ static_cast<std::uint32_t>(number * 7919 * (glyph < 3));
    for (int i = 0; i < 15; ++i) {
      const int x = glyph * 6 + i % 5, y = height / 4 + 2 + i / 5 * 2;
      if ((bits >> i) & 1 && x < width && y < height) f.at(x, y) = MakePixel(40, 40, 40);
    }
  }
  // A rectangle moving right and down.
  const int rx = (number * 5) % (width / 2), ry = (number * 3) % (height / 2);
  for (int y = ry; y < ry + height / 4; ++y) {
    for (int x = rx; x < rx + width / 4; ++x) f.at(x, y) = MakePixel(200, 30, 60 + number % 100);
  }
  return f;
}

}  // namespace kx::screen::testing
