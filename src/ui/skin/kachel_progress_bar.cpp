/*
 * Draws a skinned progress bar from five sheet pieces placed by uikit::LayOutProgressBar for the
 * current width, percentage and look; the active flag picks both the piece set and the layout.
 */
#include "ui/skin/kachel_progress_bar.h"

#include <algorithm>

#include "uikit/progress_bar_layout.h"
#include "uikit/skin_layout.h"

namespace kx::ui {
namespace {

// uikit rectangles hold edges, while QRect takes a width and height, so right minus left and
// bottom minus top.
QRect ToQRect(const uikit::Rect& r) {
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

tKachelProgressBar::tKachelProgressBar(const SkinImages& images, QWidget* parent)
    : QWidget(parent), images_(images) {
  resize(100, uikit::kProgressBarHeight);
}

void tKachelProgressBar::SetPercent(int percent) {
  // Out-of-range values are pinned: -5 becomes 0 and 150 becomes 100.
  percent_ = std::clamp(percent, 0, 100);
  update();
}

void tKachelProgressBar::SetActive(bool active) {
  active_ = active;
  update();
}

void tKachelProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const uikit::ProgressBarPieces& pieces =
      active_ ? uikit::kProgressBarActive : uikit::kProgressBarNormal;
  const uikit::ProgressBarLayout layout = uikit::LayOutProgressBar(width(), percent_, active_);
  images_.Draw(painter, pieces.left_cap.anchor, ToQRect(layout.left_cap), false);
  images_.Draw(painter, pieces.middle.anchor, ToQRect(layout.middle), false);
  images_.Draw(painter, pieces.right_cap.anchor, ToQRect(layout.right_cap), false);
  // Fill and end are optional in the layout; the caps and middle are drawn first, so these lie
  // over them.
  if (layout.fill) images_.Draw(painter, pieces.fill.anchor, ToQRect(*layout.fill), false);
  if (layout.end) images_.Draw(painter, pieces.end.anchor, ToQRect(*layout.end), false);
}

}  // namespace kx::ui
