#pragma once
// Where the skinned progress bar (11 pixels high) draws its pieces: a 4-pixel left cap, the middle
// stretched from x 4 over width - 5 pixels (width - 6 in the active look), a 3-pixel right cap at
// width - 3, and over them the fill of b = (width - 6) * percent / 100 pixels at (3, 2), 5 pixels
// high, followed by a 1-pixel end piece while the bar is not full. Percent is kept within 0..100.

#include <optional>

#include "uikit/rect.h"

namespace kx::uikit {

inline constexpr int kProgressBarHeight = 11;

struct ProgressBarLayout {
  Rect left_cap;
  Rect middle;
  Rect right_cap;
  std::optional<Rect> fill;
  std::optional<Rect> end;
};

ProgressBarLayout LayOutProgressBar(int width, int percent, bool active);

}  // namespace kx::uikit
