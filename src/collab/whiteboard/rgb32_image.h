#pragma once
// A picture as the whiteboard draws it: 32 bits per pixel, 0x00RRGGBB, rows top-down, no
// padding. The same layout as the captured screen frame, so a frame can be drawn on directly.

#include <cstdint>
#include <vector>

namespace kx::collab::whiteboard {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Right and bottom are exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr std::uint32_t kWhite = 0xFFFFFF;

struct Rgb32Image {
  Rgb32Image() = default;
  Rgb32Image(int w, int h, std::uint32_t fill = kWhite)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Rect Bounds() const { return {0, 0, width, height}; }

  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

}  // namespace kx::collab::whiteboard
