#pragma once
// PointingArrowList: the pointing arrows the watcher shows on the shower while it has no remote
// control, as a list the view animates. It is the shower's ArrowDisplay.
//
// Every arrow lives 20 ticks of the view's 200 ms timer (4 seconds): at age 0 its window is
// created at the point (tip at the point), at ages 1-19 it is advanced, drawing the alternate half
// of its image at ages 4-5 and 8-9 so that it blinks, and at age 20 it is destroyed. A new arrow
// for a key retires the arrow that key had.
//
// Threads: PointAt() comes from the capture thread, Tick() from the view's timer on the main
// thread; one mutex guards the list.

#include <mutex>
#include <string>
#include <vector>

#include "screen/control/arrow_display.h"

namespace kx::screen::control {

struct ArrowStep {
  enum class Action { kCreate, kAdvance, kDestroy };
  Action action;
  int id;  // unique per arrow for the list's lifetime
  ScreenPoint tip;
  int age;
  bool alternate;     // draw the alternate half of the image
  std::string label;  // empty: no label
};

class PointingArrowList final : public ArrowDisplay {
 public:
  static constexpr int kLifetimeTicks = 20;
  static constexpr int kTickMs = 200;

  void PointAt(int key, ScreenPoint tip) override;
  // The same with a label drawn beside the arrow.
  void PointAt(int key, ScreenPoint tip, std::string label);

  // Ages every arrow by one tick and says what the view must do, retired arrows first.
  std::vector<ArrowStep> Tick();
  bool empty() const;

 private:
  struct Arrow {
    int id;
    int key;
    ScreenPoint tip;
    int age;
    std::string label;
  };

  mutable std::mutex mutex_;
  std::vector<Arrow> arrows_;
  std::vector<int> retired_;  // ids whose windows exist and must go
  int next_id_ = 1;
};

}  // namespace kx::screen::control
