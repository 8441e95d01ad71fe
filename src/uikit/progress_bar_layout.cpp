/*
 * Computes the progress bar's piece rectangles from width, percent and look alone.
 */
#include "uikit/progress_bar_layout.h"

#include <algorithm>

namespace kx::uikit {

ProgressBarLayout LayOutProgressBar(int width, int percent, bool active) {
  constexpr int kFillTop = 2;
  constexpr int kFillHeight = 5;
  ProgressBarLayout layout;
  layout.left_cap = {0, 0, 4, kProgressBarHeight};
  layout.middle = {4, 0, 4 + std::max(0, width - (active ? 6 : 5)), kProgressBarHeight};
  layout.right_cap = {width - 3, 0, width, kProgressBarHeight};
  const int room = std::max(0, width - 6);
  // Width 106 at 50% gives room 100, fill x 3..53 and end x 53..54. At 100%, filled equals room
  // and no end piece is set.
  const int filled = std::clamp(room * std::clamp(percent, 0, 100) / 100, 0, room);
  if (filled > 0) layout.fill = Rect{3, kFillTop, 3 + filled, kFillTop + kFillHeight};
  if (filled < room) layout.end = Rect{filled + 3, kFillTop, filled + 4, kFillTop + kFillHeight};
  return layout;
}

}  // namespace kx::uikit
