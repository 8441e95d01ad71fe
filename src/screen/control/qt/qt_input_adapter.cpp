/*
 * Converts Qt keyboard, mouse and wheel events into WatcherInput calls. A key event carries the Qt
 * key, the modifier side found from the native keysym and the keypad flag. A mouse event sends the
 * remote point with a bitmask of held buttons, and a wheel event sends the vertical angle delta.
 */
#include "screen/control/qt/qt_input_adapter.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace kx::screen::control {
namespace {

// X keysyms of the two sides of the modifiers, as Qt's X11 platform reports them.
KeySide SideOfKeysym(quint32 keysym) {
  // Any other keysym, ordinary keys included, gives kUnknown; the side depends on the keysym
  // alone.
  switch (keysym) {
    case 0xFFE1:  // Shift_L
    case 0xFFE3:  // Control_L
    case 0xFFE7:  // Meta_L
    case 0xFFE9:  // Alt_L
    case 0xFFEB:  // Super_L
      return KeySide::kLeft;
    case 0xFFE2:  // Shift_R
    case 0xFFE4:  // Control_R
    case 0xFFE8:  // Meta_R
    case 0xFFEA:  // Alt_R
    case 0xFFEC:  // Super_R
    case 0xFE03:  // ISO_Level3_Shift (AltGr)
      return KeySide::kRight;
    default:
      return KeySide::kUnknown;
  }
}

}  // namespace

ToolkitKey ToolkitKeyFromEvent(const QKeyEvent& event) {
  // The native virtual key is read as an X keysym.
  return {event.key(), SideOfKeysym(event.nativeVirtualKey()),
          (event.modifiers() & Qt::KeypadModifier) != 0};
}

unsigned ButtonBits(Qt::MouseButtons buttons) {
  unsigned bits = 0;
  // For a release event Qt's buttons() no longer includes the released button, so the bitmask
  // shows it up.
  if (buttons & Qt::LeftButton) bits |= kLeftButtonBit;
  if (buttons & Qt::RightButton) bits |= kRightButtonBit;
  if (buttons & Qt::MiddleButton) bits |= kMiddleButtonBit;
  return bits;
}

ModifiersDown PhysicallyDownModifiers() {
  const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
  // Queried at call time rather than read from an event, so it gives the state now; Shift is not
  // reported.
  return {(m & Qt::ControlModifier) != 0, (m & Qt::AltModifier) != 0, (m & Qt::MetaModifier) != 0};
}

void FeedKey(WatcherInput& input, const QKeyEvent& event) {
  if (event.type() == QEvent::KeyPress) {
    input.KeyDown(ToolkitKeyFromEvent(event));
  } else if (event.type() == QEvent::KeyRelease && !event.isAutoRepeat()) {
    input.KeyUp(ToolkitKeyFromEvent(event));
  }
}

void FeedMouse(WatcherInput& input, QPoint remote, const QMouseEvent& event) {
  input.Mouse(remote.x(), remote.y(), ButtonBits(event.buttons()));
}

void FeedWheel(WatcherInput& input, QPoint remote, const QWheelEvent& event) {
  // Only the vertical delta is sent; a horizontal scroll passes a y of 0.
  input.Wheel(remote.x(), remote.y(), event.angleDelta().y());
}

}  // namespace kx::screen::control
