#pragma once
// ArrowDisplay: the pointing arrows the shower shows while the watcher holds the left button
// without remote-control permission. A new arrow for a key retires the arrow of that key. The
// display may animate on another thread; implementations guard their list themselves, since
// arrows are added from the capture thread.

#include "screen/control/input_injector.h"

namespace kx::screen::control {

class ArrowDisplay {
 public:
  virtual ~ArrowDisplay() = default;
  // Shows an arrow whose tip is at `tip` (screen pixels).
  virtual void PointAt(int key, ScreenPoint tip) = 0;
};

}  // namespace kx::screen::control
