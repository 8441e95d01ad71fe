#pragma once
// tKachelGrafikDoubleButton: a check box drawn as two halves side by side (image sets
// 4001..4009), each half measured from its own image; the control is as wide as both. While it is
// checked and asks for attention it blinks with the panel's tick count.

#include "ui/skin/kachel_grafik_check_box.h"
#include "uikit/skin_layout.h"

namespace kx::ui {

class tKachelGrafikDoubleButton : public tKachelGrafikCheckBox {
 public:
  tKachelGrafikDoubleButton(SkinImages& images, uikit::CheckBoxGroup& group, QWidget* parent);

  // An unknown set leaves the halves unchanged.
  void SetDoubleImageSet(int id);
  void SetAttention(bool attention);
  // The right-hand panel's tick count, which drives the blinking.
  void SetPanelTicks(int ticks);

  int LeftWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<uikit::DoubleButtonImageSet> set_;
  bool attention_ = false;
  int panel_ticks_ = 0;
};

}  // namespace kx::ui
