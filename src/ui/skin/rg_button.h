#pragma once
// TRGButton: a skinned button whose window is the small octagon of the title-bar buttons.

#include "ui/skin/kachel_grafik_button.h"

namespace kx::ui {

class TRGButton : public TKachelGrafikButton {
 public:
  TRGButton(const SkinImages& images, QWidget* parent);
};

}  // namespace kx::ui
