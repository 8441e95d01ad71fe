#pragma once
// QtArrowDisplay: shows the pointing arrows of a PointingArrowList as ArrowWindows, driven by a
// 200 ms timer on the main thread. Hand arrows() to the shower's replayer as its ArrowDisplay;
// it may add arrows from the capture thread. Create and destroy on the main thread; the list
// must not be used by the replayer after this object is gone.

#include <QTimer>
#include <map>
#include <memory>

#include "screen/control/pointing_arrow_list.h"
#include "screen/control/qt/arrow_window.h"

namespace kx::screen::control {

class QtArrowDisplay {
 public:
  QtArrowDisplay();
  ~QtArrowDisplay();

  ArrowDisplay& arrows() { return list_; }
  PointingArrowList& list() { return list_; }

  // One timer tick; public so that tests can drive it without waiting.
  void Tick();
  int window_count() const { return static_cast<int>(windows_.size()); }

 private:
  PointingArrowList list_;
  QTimer timer_;
  std::map<int, std::unique_ptr<ArrowWindow>> windows_;
};

}  // namespace kx::screen::control
