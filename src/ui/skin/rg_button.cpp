/*
 * Gives a skinned button the octagon shape of the title-bar buttons when it is constructed.
 */
#include "ui/skin/rg_button.h"

#include "uikit/form_frame_layout.h"

namespace kx::ui {

TRGButton::TRGButton(const SkinImages& images, QWidget* parent)
    : TKachelGrafikButton(images, parent) {
  SetShape(uikit::TitleButtonShape());
}

}  // namespace kx::ui
