#pragma once
// InputInjector: how the shower puts remote input into its desktop. The X11 version uses XTest
// (platform/x11_input); tests use a fake that records the calls.
//
// Positions are screen pixels. Buttons are logical: the implementation turns them into the
// physical buttons of a system with swapped buttons. Called on the capture thread only.

namespace kx::screen::control {

struct ScreenPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(ScreenPoint, ScreenPoint) = default;
};

enum class MouseAction {
  kMove,
  kLeftDown,
  kLeftUp,
  kRightDown,
  kRightUp,
  kMiddleDown,
  kMiddleUp,
  kWheelAway,     // +120
  kWheelTowards,  // -120
};

// The pointer as the system sees it, and which logical buttons are physically down.
struct PointerState {
  ScreenPoint position;
  bool left_down = false;
  bool right_down = false;
};

class InputInjector {
 public:
  virtual ~InputInjector() = default;
  // Moves the pointer to `at`; for a button or wheel action the change then happens there.
  virtual void InjectMouse(MouseAction action, ScreenPoint at) = 0;
  // Presses or releases the key with this Windows virtual key.
  virtual void InjectKey(int virtual_key, bool down) = 0;
  virtual PointerState QueryPointer() = 0;
  // The secure attention sequence (Ctrl+Alt+Del), where the system has one.
  virtual void SimulateCtrlAltDel() = 0;
};

}  // namespace kx::screen::control
