/*
 * Keeps a skinned button's hover, pressed and last-inside flags from the pointer events it is fed.
 */
#include "uikit/button_pointer.h"

namespace kx::uikit {

void ButtonPointer::Move(bool inside, bool topmost, bool left_held) {
  last_inside_ = inside;
  hover_ = inside && topmost;
  pressed_ = left_held && hover_;
}

// A press counts only while the button hovers.
void ButtonPointer::Press() { pressed_ = hover_; }

bool ButtonPointer::Release(bool enabled) {
  pressed_ = false;
  return enabled && last_inside_;
}

void ButtonPointer::Leave() {
  hover_ = false;
  pressed_ = false;
  last_inside_ = false;
}

}  // namespace kx::uikit
