/*
 * Builds one arrow window. The arrow outline is drawn twice into one image, with the red copy on
 * the left and the yellow copy on the right. The window is masked to the arrow's alpha plus any
 * label box, and paintEvent draws whichever half SetAlternate last chose.
 */
#include "screen/control/qt/arrow_window.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace kx::screen::control {
namespace {

QPainterPath ArrowPath() {
  QPainterPath path;
  // The path begins at (1, 1) and reaches at most x 28 and y 40, so it stays inside the 43-pixel
  // square.
  path.moveTo(1, 1);
  path.lineTo(1, 32);
  path.lineTo(9, 24);
  path.lineTo(16, 40);
  path.lineTo(23, 37);
  path.lineTo(16, 22);
  path.lineTo(28, 22);
  path.closeSubpath();
  return path;
}

QImage ArrowBitmap() {
  const int s = ArrowWindow::kArrowSize;
  // The image is 2 × 43 = 86 pixels wide; the translate by 43 below puts the second copy in the
  // right half.
  QImage image(2 * s, s, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(QColor(220, 0, 0));
  p.drawPath(ArrowPath());
  p.translate(s, 0);
  p.setBrush(QColor(255, 220, 0));
  p.drawPath(ArrowPath());
  return image;
}

}  // namespace

ArrowWindow::ArrowWindow(const QString& label)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
      bitmap_(ArrowBitmap()),
      label_(label) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TranslucentBackground);
  // The mask is taken from the left half only; both halves share one path, so the shape fits
  // either.
  QRegion shape(QBitmap::fromImage(bitmap_.copy(0, 0, kArrowSize, kArrowSize).createAlphaMask()));
  QSize size(kArrowSize, kArrowSize);
  if (!label_.isEmpty()) {
    const QFontMetrics metrics(font());
    // The box starts at (35, 33), over the arrow's lower right; it is the text's advance plus 8
    // wide and the text's height plus 4 high.
    label_box_ = QRect(kArrowSize - 8, kArrowSize - 10, metrics.horizontalAdvance(label_) + 8,
                       metrics.height() + 4);
    shape += label_box_;
    // The window grows to hold the label box: a box 100 wide that starts at x 35 makes the window
    // 135 wide.
    size = size.expandedTo(QSize(label_box_.right() + 1, label_box_.bottom() + 1));
  }
  setFixedSize(size);
  setMask(shape);
}

void ArrowWindow::ShowAt(QPoint tip) {
  move(tip);
  show();
}

void ArrowWindow::SetAlternate(bool alternate) {
  // The window is repainted only when the half actually changes.
  if (alternate == alternate_) return;
  alternate_ = alternate;
  update();
}

void ArrowWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The source rectangle starts at x 0 for the normal half and at x 43 for the alternate half.
  p.drawImage(QPoint(0, 0), bitmap_, QRect(alternate_ ? kArrowSize : 0, 0, kArrowSize, kArrowSize));
  if (!label_.isEmpty()) {
    p.fillRect(label_box_, QColor(255, 255, 192));
    p.setPen(Qt::black);
    p.drawRect(label_box_.adjusted(0, 0, -1, -1));
    p.drawText(label_box_, Qt::AlignCenter, label_);
  }
}

}  // namespace kx::screen::control
