#pragma once
// Puts the skin's tile frame around a finished dialog form: the form turns borderless, grows by
// the frame's edges (8 pixels across, 30 down) and its content moves 8 pixels right and 24 down,
// under the title bar, which shows the form's window title. A title wider than the form widens
// it, and its buttons keep their place at the right. The close button closes the form, or does
// nothing with no_close. button_fix_up runs on every button of the form first (the dialogs make
// their buttons lower to fit the frame's look). The frame is the form's child; the images must
// outlive the form.

#include <QPushButton>
#include <QWidget>
#include <functional>

#include "ui/skin/kachel_form_frame.h"
#include "ui/skin/skin_images.h"

namespace kx::ui {

tKAchelFormFrame* ApplyTileFrame(const SkinImages& images, QWidget& form,
                                 const std::function<void(QPushButton&)>& button_fix_up,
                                 bool no_close);

// The fix-up that makes a button `pixels` lower.
std::function<void(QPushButton&)> MakeButtonsLower(int pixels);

}  // namespace kx::ui
