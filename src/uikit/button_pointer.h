#pragma once
// How a skinned button follows the pointer. On every move it hovers when the point is inside it
// (inside its region when it has one) and the window under the point is the button itself; it is
// pressed while the left button is held and it hovers; it holds the mouse capture while it
// hovers, so that it hears the pointer leave. A release delivers a click only when the button is
// enabled and the last pointer position was inside.

namespace kx::uikit {

class ButtonPointer {
 public:
  // inside: the point is within the button's region or rectangle; topmost: no other window covers
  // the button there.
  void Move(bool inside, bool topmost, bool left_held);
  void Press();
  // Returns whether a click is delivered.
  bool Release(bool enabled);
  void Leave();

  bool Hover() const { return hover_; }
  bool Pressed() const { return pressed_; }
  bool WantsCapture() const { return hover_; }

 private:
  bool hover_ = false;
  bool pressed_ = false;
  bool last_inside_ = false;
};

}  // namespace kx::uikit
