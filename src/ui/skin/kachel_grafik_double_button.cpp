/*
 * Draws a check box as two halves side by side, left and right, each from its own image set. Both
 * halves start from the box's state. DoubleButtonHalfState then adjusts each half for attention,
 * the panel tick count, which half it is, and whether the pointer is over the box.
 */
#include "ui/skin/kachel_grafik_double_button.h"

#include "uikit/face_states.h"

namespace kx::ui {

tKachelGrafikDoubleButton::tKachelGrafikDoubleButton(SkinImages& images,
                                                     uikit::CheckBoxGroup& group, QWidget* parent)
    : tKachelGrafikCheckBox(images, group, parent) {}

void tKachelGrafikDoubleButton::SetDoubleImageSet(int id) {
  const auto set = uikit::DoubleButtonImageSetFor(id);
  if (!set) return;
  set_ = set;
  const uikit::ImageSize left = images_.Measure(set->left[1]);
  const uikit::ImageSize right = images_.Measure(set->right[1]);
  // The width is both halves side by side and the height is the taller half: halves of 40×20 and
  // 30×24 give 70×24.
  resize(left.width + right.width, std::max(left.height, right.height));
  update();
}

void tKachelGrafikDoubleButton::SetAttention(bool attention) {
  attention_ = attention;
  update();
}

void tKachelGrafikDoubleButton::SetPanelTicks(int ticks) {
  panel_ticks_ = ticks;
  // Ticks change the look only while attention is set, so at other times no repaint is needed.
  if (attention_) update();
}

int tKachelGrafikDoubleButton::LeftWidth() const {
  return set_ ? images_.Measure(set_->left[1]).width : 0;
}

void tKachelGrafikDoubleButton::paintEvent(QPaintEvent*) {
  // Until a set has been given, nothing is drawn.
  if (!set_) return;
  QPainter painter(this);
  const int state = StateNumber();
  const auto half_state = [&](bool left) {
    return static_cast<std::size_t>(
        uikit::DoubleButtonHalfState(state, attention_, panel_ticks_, {left, PointerOver()}));
  };
  images_.Draw(painter, set_->left[half_state(true)], QPoint(0, 0), true);
  images_.Draw(painter, set_->right[half_state(false)], QPoint(LeftWidth(), 0), true);
}

}  // namespace kx::ui
