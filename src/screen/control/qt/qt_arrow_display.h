#pragma once
// QtArrowDisplay: shows the pointing arrows as ArrowWindows, driven by a 200 ms timer on the
// main thread; PointAt may come from the capture thread (a PointingArrowList keeps them).
// Create and destroy on the main thread; the replayer must not use it after it is gone.

#include <QTimer>
#include <map>
#include <memory>

#include "screen/control/arrow_display.h"
#include "screen/control/pointing_arrow_list.h"
#include "screen/control/qt/arrow_window.h"

namespace kx::screen::control {

class QtArrowDisplay final : public ArrowDisplay {
 public:
  QtArrowDisplay();
  ~QtArrowDisplay() override;

  void PointAt(int key, ScreenPoint tip) override { list_.PointAt(key, tip); }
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
