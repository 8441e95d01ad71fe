#pragma once
// The brushed-metal background of panels and frames. When the skin gives a metal colour the
// background is that plain colour. Otherwise it is generated row by row, at most
// kMaxMetalWidth pixels wide:
//   1. every row starts as the base row, pixel x with e = (x - width) div 7 - 25 taken as a byte:
//      blue e, green e + 4, red e + 8 (a light warm grey, darker to the left);
//   2. 81 streaks per row, each with strength r = 0.025 + 0.025 * random, decay
//      s = 0.8 + 0.16 * random and start random(width + 30) - 30; walking x from the start while
//      x < width and r >= 0.01, r becomes r * s, and for x >= 0 each channel c of the row moves to
//      round((c - 160) * (1 - r) + 160) while the pixel above is brightened by the factor
//      1 + r / 3;
//   3. a row is kept once the next row's streaks have brightened it.
// Halves round to even. random() yields values in [0, 1); random(n) is floor(random() * n).

#include <functional>
#include <optional>

#include "uikit/rgb.h"
#include "uikit/skin_bitmap.h"

namespace kx::uikit {

inline constexpr int kMaxMetalWidth = 1000;
inline constexpr int kMaxMetalHeight = 4096;

SkinBitmap MakeMetalBackground(int width, int height, const std::optional<Rgb>& plain,
                               const std::function<double()>& random);

}  // namespace kx::uikit
