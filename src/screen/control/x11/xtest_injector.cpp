#include "screen/control/x11/xtest_injector.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "platform/x11_input/keysym_table.h"

namespace kx::screen::control {

using screen::control::MouseAction;
using screen::control::PointerState;
using screen::control::ScreenPoint;

std::unique_ptr<XTestInjector> XTestInjector::Open(const std::string& display_name, LogSink log) {
  Display* display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
  if (display == nullptr) return nullptr;
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    XCloseDisplay(display);
    return nullptr;
  }
  // Input from XTest must not be held back by another client's server grab.
  XTestGrabControl(display, True);
  return std::unique_ptr<XTestInjector>(new XTestInjector(display, std::move(log)));
}

XTestInjector::XTestInjector(Display* display, LogSink log)
    : display_(display), log_(std::move(log)) {}

XTestInjector::~XTestInjector() { XCloseDisplay(display_); }

int XTestInjector::PhysicalButton(int logical) {
  unsigned char map[256];
  const int count = XGetPointerMapping(display_, map, sizeof map);
  for (int i = 0; i < count; ++i) {
    if (map[i] == logical) return i + 1;
  }
  return logical;
}

void XTestInjector::Button(int logical, bool down) {
  XTestFakeButtonEvent(display_, static_cast<unsigned>(PhysicalButton(logical)),
                       down ? True : False, CurrentTime);
}

void XTestInjector::InjectMouse(MouseAction action, ScreenPoint at) {
  XTestFakeMotionEvent(display_, -1, at.x, at.y, CurrentTime);
  switch (action) {
    case MouseAction::kMove:
      break;
    case MouseAction::kLeftDown:
    case MouseAction::kLeftUp:
      Button(1, action == MouseAction::kLeftDown);
      break;
    case MouseAction::kMiddleDown:
    case MouseAction::kMiddleUp:
      Button(2, action == MouseAction::kMiddleDown);
      break;
    case MouseAction::kRightDown:
    case MouseAction::kRightUp:
      Button(3, action == MouseAction::kRightDown);
      break;
    case MouseAction::kWheelAway:
    case MouseAction::kWheelTowards: {
      const int button = action == MouseAction::kWheelAway ? 4 : 5;
      Button(button, true);
      Button(button, false);
      break;
    }
  }
  XFlush(display_);
}

int XTestInjector::KeycodeFor(int virtual_key) {
  for (unsigned long keysym : platform::KeysymsForVirtualKey(virtual_key)) {
    if (const KeyCode code = XKeysymToKeycode(display_, keysym); code != 0) return code;
  }
  return 0;
}

void XTestInjector::InjectKey(int virtual_key, bool down) {
  const int code = KeycodeFor(virtual_key);
  if (code == 0) return;
  XTestFakeKeyEvent(display_, static_cast<unsigned>(code), down ? True : False, CurrentTime);
  XFlush(display_);
}

PointerState XTestInjector::QueryPointer() {
  Window root_return, child;
  int root_x = 0, root_y = 0, win_x, win_y;
  unsigned int mask = 0;
  XQueryPointer(display_, DefaultRootWindow(display_), &root_return, &child, &root_x, &root_y,
                &win_x, &win_y, &mask);
  // The state mask names logical buttons, after the pointer mapping.
  return {{root_x, root_y}, (mask & Button1Mask) != 0, (mask & Button3Mask) != 0};
}

void XTestInjector::SimulateCtrlAltDel() {
  if (log_) log_("Remote Ctrl+Alt+Del ignored: no equivalent on X11");
}

}  // namespace kx::screen::control
