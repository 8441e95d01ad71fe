#pragma once
// Fakes around the shower's replayer: an injector that records what reaches the desktop, a host
// whose answers the test sets, and an arrow display that records arrows.

#include <string>
#include <vector>

#include "screen/control/arrow_display.h"
#include "screen/control/input_injector.h"
#include "screen/control/replay_host.h"

namespace kx::screen::control {

// Records calls as short texts: "key 65 down", "mouse left-down 10,20", "ctrl-alt-del".
class FakeInputInjector final : public InputInjector {
 public:
  void InjectMouse(MouseAction action, ScreenPoint at) override;
  void InjectKey(int virtual_key, bool down) override;
  PointerState QueryPointer() override { return pointer; }
  void SimulateCtrlAltDel() override { calls.push_back("ctrl-alt-del"); }

  std::vector<std::string> calls;
  PointerState pointer;  // moved by InjectMouse, or by the test as the local user
};

class FakeReplayHost final : public ReplayHost {
 public:
  bool ControlPermitted() override { return permitted; }
  bool WholeDesktopShared() override { return whole_desktop; }
  ScreenPoint SharedOrigin() override { return origin; }
  bool InputAllowedAt(ScreenPoint p) override { return p.x < input_right; }
  bool OverUnsharedWindow(ScreenPoint p) override { return p.y >= unshared_below; }
  bool OverPanel(ScreenPoint p) override { return p.x >= panel_left; }
  bool ForegroundShared() override { return foreground_shared; }
  bool WhiteboardTakesPointer() override { return whiteboard; }
  void WhiteboardPointer(MouseAction action, ScreenPoint relative) override;
  void ShareNextMonitor() override { calls.push_back("next monitor"); }
  void DragCommand(int number) override { calls.push_back("drag " + std::to_string(number)); }

  bool permitted = true;
  bool whole_desktop = true;
  ScreenPoint origin;
  int input_right = 10000;     // input allowed left of this x
  int unshared_below = 10000;  // unshared windows from this y down
  int panel_left = 10000;      // the right-hand panel from this x on
  bool foreground_shared = true;
  bool whiteboard = false;
  std::vector<std::string> calls;
};

class FakeArrowDisplay final : public ArrowDisplay {
 public:
  void PointAt(int key, ScreenPoint tip) override;
  std::vector<std::string> arrows;
};

std::string ToString(MouseAction action);

}  // namespace kx::screen::control
