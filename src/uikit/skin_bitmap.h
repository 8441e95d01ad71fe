#pragma once
// A picture in memory as the skin code uses it: rows from top to bottom, each pixel a packed
// 0xRRGGBB word.

#include <cstdint>
#include <vector>

namespace kx::uikit {

struct SkinBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width * height entries

  SkinBitmap() = default;
  SkinBitmap(int w, int h, std::uint32_t fill)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // Callers check Inside first.
  std::uint32_t At(int x, int y) const { return pixels[Index(x, y)]; }
  void Set(int x, int y, std::uint32_t packed) { pixels[Index(x, y)] = packed; }

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  }
};

}  // namespace kx::uikit
