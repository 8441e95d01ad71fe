/*
 * Runs a skinned push button. The image set gives a face for each state, the pointer tracker turns
 * mouse events into hover and press state, and paintEvent draws the face that StateNumber selects.
 * OnClick fires only when the tracker reports a release that counts on an enabled button. An
 * optional polygon shape limits both the hit area and the window mask.
 */
#include "ui/skin/kachel_grafik_button.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPolygon>

#include "uikit/skin_layout.h"

namespace kx::ui {

TKachelGrafikButton::TKachelGrafikButton(const SkinImages& images, QWidget* parent)
    : QWidget(parent), images_(images) {
  // Mouse tracking delivers moves with no button held, which hover needs.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

void TKachelGrafikButton::SetImageSet(int id) {
  const auto set = uikit::ButtonImageSet(id);
  if (!set) return;
  image_set_ = id;
  slots_ = uikit::ButtonFaceSlots(*set);
  const uikit::ImageSize size = images_.Measure(slots_[1]);
  resize(size.width, size.height);
  update();
}

void TKachelGrafikButton::SetDown(bool down) {
  down_ = down;
  update();
}

void TKachelGrafikButton::SetShape(const std::vector<uikit::Point>& polygon) {
  QPolygon points;
  for (const uikit::Point& p : polygon) points << QPoint(p.x, p.y);
  shape_ = QRegion(points);
  setMask(shape_);
}

int TKachelGrafikButton::StateNumber() const {
  // Being held down by SetDown looks the same as being pressed.
  return uikit::ButtonStateNumber(isEnabled(), pointer_.Pressed() || down_, pointer_.Hover());
}

bool TKachelGrafikButton::Inside(QPoint point) const {
  // With no shape, the whole rectangle counts.
  return shape_.isEmpty() ? rect().contains(point) : shape_.contains(point);
}

void TKachelGrafikButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  images_.Draw(painter, slots_[static_cast<std::size_t>(StateNumber())], QPoint(0, 0), true);
  if (OnAfterPaint) OnAfterPaint(painter);
}

void TKachelGrafikButton::mouseMoveEvent(QMouseEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  // While the button holds the grab, moves arrive even over other windows.
  const QWidget* under = QApplication::widgetAt(global);
  // The pointer counts as over the button only while the widget at that global point is this
  // button or none.
  pointer_.Move(Inside(event->position().toPoint()), under == nullptr || under == this,
                (event->buttons() & Qt::LeftButton) != 0);
  update();
}

void TKachelGrafikButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pointer_.Move(Inside(event->position().toPoint()), true, true);
  pointer_.Press();
  setFocus();
  update();
}

void TKachelGrafikButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pointer_.Move(Inside(event->position().toPoint()), true, false);
  const bool click = pointer_.Release(isEnabled());
  update();
  // OnClick runs last, after the repaint is queued, so a handler that rebuilds or removes the
  // button does so after the button's own work.
  if (click && OnClick) OnClick();
}

void TKachelGrafikButton::leaveEvent(QEvent*) {
  pointer_.Leave();
  update();
}

}  // namespace kx::ui
