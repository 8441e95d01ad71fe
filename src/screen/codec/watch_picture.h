#pragma once
// The decoder's picture of the remote screen: 32-bit pixel words, row after row, with an 8-pixel
// border above and to the left, so pixel (x, y) is the word at (y + 8) x stride + x + 8 and
// stride = width + 8. The border stays black.

#include <cstddef>
#include <vector>

#include "screen/codec/pixel_tables.h"

namespace kx::screen {

struct WatchPicture {
  static constexpr int kBorder = 8;

  int width = 0;
  int height = 0;
  std::vector<PixelWord> words;

  WatchPicture() = default;
  WatchPicture(int w, int h)
      : width(w),
        height(h),
        words(static_cast<std::size_t>(w + kBorder) * static_cast<std::size_t>(h + kBorder), 0) {}

  int stride() const { return width + kBorder; }
  // The caller guarantees 0 <= x < width and 0 <= y < height.
  PixelWord& at(int x, int y) {
    return words[static_cast<std::size_t>(y + kBorder) * static_cast<std::size_t>(stride()) +
                 static_cast<std::size_t>(x + kBorder)];
  }
  PixelWord at(int x, int y) const { return const_cast<WatchPicture*>(this)->at(x, y); }
};

}  // namespace kx::screen
