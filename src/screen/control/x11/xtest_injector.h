#pragma once
// XTestInjector: puts remote input into an X display through the XTest extension.
//
// Keys: a Windows virtual key becomes the first keysym of keysym_table.h that the display's
// keyboard map has, and that keysym's keycode is pressed or released; keys the map lacks are
// skipped. Buttons: the pointer mapping may swap buttons, and XTest presses physical buttons, so
// the physical button that maps to the wanted logical one is pressed (a left-handed user's
// shower still gets the watcher's left click as a left click). The wheel is a click of logical
// button 4 (away from the user) or 5. Ctrl+Alt+Del has no counterpart on X11: it is logged and
// nothing happens.
//
// The injector owns its own connection to the display. Use it from one thread (the capture
// thread); every call flushes, so input reaches the server before the next capture.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "screen/control/input_injector.h"

typedef struct _XDisplay Display;

namespace kx::screen::control {

class XTestInjector final : public screen::control::InputInjector {
 public:
  using LogSink = std::function<void(std::string_view line)>;

  // Connects to `display_name` (empty: $DISPLAY). Null when the display cannot be opened or has
  // no XTest extension. `log` receives the lines this injector writes; it may be empty.
  static std::unique_ptr<XTestInjector> Open(const std::string& display_name, LogSink log);
  ~XTestInjector() override;
  XTestInjector(const XTestInjector&) = delete;
  XTestInjector& operator=(const XTestInjector&) = delete;

  void InjectMouse(screen::control::MouseAction action, screen::control::ScreenPoint at) override;
  void InjectKey(int virtual_key, bool down) override;
  screen::control::PointerState QueryPointer() override;
  void SimulateCtrlAltDel() override;

  // The keycode a virtual key is injected with; 0 when the keyboard map has none.
  int KeycodeFor(int virtual_key);

 private:
  XTestInjector(Display* display, LogSink log);
  void Button(int logical, bool down);
  int PhysicalButton(int logical);

  Display* display_;
  LogSink log_;
};

}  // namespace kx::screen::control
