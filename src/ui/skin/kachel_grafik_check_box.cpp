/*
 * Runs a skinned check box whose checked state is kept in a shared CheckBoxGroup, under the index
 * the box got when it was made. Mouse input goes through the pointer tracker. A release that
 * counts clicks the group entry, repaints the whole window because joined boxes may have changed,
 * and then calls OnClick.
 */
#include "ui/skin/kachel_grafik_check_box.h"

#include <QEvent>
#include <QMouseEvent>

namespace kx::ui {

tKachelGrafikCheckBox::tKachelGrafikCheckBox(SkinImages& images, uikit::CheckBoxGroup& group,
                                             QWidget* parent)
    : QWidget(parent), images_(images), group_(group), index_(group.Add()) {
  setMouseTracking(true);
}

void tKachelGrafikCheckBox::SetImageSet(int id) {
  // The set comes from the images object, unlike the button's.
  const auto set = images_.CheckBoxSet(id);
  if (!set) return;
  slots_ = uikit::CheckBoxFaceSlots(*set);
  const uikit::ImageSize size = images_.Measure(slots_[1]);
  resize(size.width, size.height);
  update();
}

void tKachelGrafikCheckBox::SetChecked(bool checked) {
  group_.SetChecked(index_, checked);
  RepaintGroup();
}

int tKachelGrafikCheckBox::StateNumber() const {
  // Hover and press share one face here.
  return uikit::CheckBoxStateNumber(isEnabled(), Checked(), pointer_.Hover() || pointer_.Pressed());
}

void tKachelGrafikCheckBox::RepaintGroup() {
  // Repaints the top-level window, since unchecking may touch boxes anywhere in it; a box that is
  // itself the window repaints only itself.
  if (QWidget* top = window(); top != this) {
    top->update();
  } else {
    update();
  }
}

void tKachelGrafikCheckBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  images_.Draw(painter, slots_[static_cast<std::size_t>(StateNumber())], QPoint(0, 0), true);
}

void tKachelGrafikCheckBox::mouseMoveEvent(QMouseEvent* event) {
  // Any move inside the rectangle counts as over the box; no widget on top is checked for.
  pointer_.Move(rect().contains(event->position().toPoint()), true,
                (event->buttons() & Qt::LeftButton) != 0);
  update();
}

void tKachelGrafikCheckBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pointer_.Move(rect().contains(event->position().toPoint()), true, true);
  pointer_.Press();
  update();
}

void tKachelGrafikCheckBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pointer_.Move(rect().contains(event->position().toPoint()), true, false);
  if (!pointer_.Release(isEnabled())) return;
  // The group applies the click, which may uncheck joined boxes, before OnClick sees the new
  // state.
  group_.Click(index_);
  RepaintGroup();
  if (OnClick) OnClick();
}

void tKachelGrafikCheckBox::leaveEvent(QEvent*) {
  pointer_.Leave();
  update();
}

void tKachelGrafikCheckBox::changeEvent(QEvent* event) {
  // Keeps the group's copy of the enabled flag in step with the widget.
  if (event->type() == QEvent::EnabledChange) group_.SetEnabled(index_, isEnabled());
  QWidget::changeEvent(event);
}

}  // namespace kx::ui
