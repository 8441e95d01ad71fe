/*
 * Text formatting for the fakes: each recorded call becomes one string in a calls or arrows vector
 * that tests compare with expected lists. Points are written as x,y and mouse actions are named by
 * ToString.
 */
#include "screen/control/testing/fake_shower.h"

namespace kx::screen::control {
namespace {

std::string Point(ScreenPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

}  // namespace

// The wheel actions carry their notch size in the text; a value outside the enum falls past the
// switch and yields a question mark.
std::string ToString(MouseAction action) {
  switch (action) {
    case MouseAction::kMove:
      return "move";
    case MouseAction::kLeftDown:
      return "left-down";
    case MouseAction::kLeftUp:
      return "left-up";
    case MouseAction::kRightDown:
      return "right-down";
    case MouseAction::kRightUp:
      return "right-up";
    case MouseAction::kMiddleDown:
      return "middle-down";
    case MouseAction::kMiddleUp:
      return "middle-up";
    case MouseAction::kWheelAway:
      return "wheel+120";
    case MouseAction::kWheelTowards:
      return "wheel-120";
  }
  return "?";
}

// This also moves the fake pointer, so a later QueryPointer reports where the last injected mouse
// event landed.
void FakeInputInjector::InjectMouse(MouseAction action, ScreenPoint at) {
  calls.push_back("mouse " + ToString(action) + " " + Point(at));
  pointer.position = at;
}

void FakeInputInjector::InjectKey(int virtual_key, bool down) {
  calls.push_back("key " + std::to_string(virtual_key) + (down ? " down" : " up"));
}

void FakeReplayHost::WhiteboardPointer(MouseAction action, ScreenPoint relative) {
  calls.push_back("whiteboard " + ToString(action) + " " + Point(relative));
}

void FakeArrowDisplay::PointAt(int key, ScreenPoint tip) {
  arrows.push_back(std::to_string(key) + " at " + Point(tip));
}

}  // namespace kx::screen::control
