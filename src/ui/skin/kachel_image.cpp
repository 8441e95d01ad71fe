/*
 * Paints one atlas image stretched over the whole widget, then lets the owner draw on top;
 * choosing an anchor resizes the widget to the image's measured size.
 */
#include "ui/skin/kachel_image.h"

namespace kx::ui {

TKachelImage::TKachelImage(const SkinImages& images, QWidget* parent)
    : QWidget(parent), images_(images) {
  resize(105, 105);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TKachelImage::SetAnchor(uikit::Point anchor) {
  anchor_ = anchor;
  const uikit::ImageSize size = images_.Measure(anchor);
  resize(size.width, size.height);
  update();
}

void TKachelImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  images_.Draw(painter, anchor_, rect(), false);
  if (OnAfterPaint) OnAfterPaint(painter);
}

}  // namespace kx::ui
