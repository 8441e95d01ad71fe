#pragma once
// A shower that lets every input through: control granted, the whole desktop shared from (0, 0),
// no panel, no unshared window and no whiteboard in the way. With it the replayer takes every
// event to the injector, which is what the remote-control test and the watcher-data fuzzer
// need. Header-only so the fuzzer needs no further library; not for production use.

#include "screen/control/arrow_display.h"
#include "screen/control/replay_host.h"

namespace kx::screen::control::testing {

class OpenReplayHost final : public ReplayHost {
 public:
  bool ControlPermitted() override { return true; }
  bool WholeDesktopShared() override { return true; }
  ScreenPoint SharedOrigin() override { return {0, 0}; }
  bool InputAllowedAt(ScreenPoint) override { return true; }
  bool OverUnsharedWindow(ScreenPoint) override { return false; }
  bool OverPanel(ScreenPoint) override { return false; }
  bool ForegroundShared() override { return true; }
  bool WhiteboardTakesPointer() override { return false; }
  void WhiteboardPointer(MouseAction, ScreenPoint) override {}
  void ShareNextMonitor() override {}
  void DragCommand(int) override {}
};

// Drops the pointing arrows; with control granted the replayer shows none anyway.
class NoArrowDisplay final : public ArrowDisplay {
 public:
  void PointAt(int, ScreenPoint) override {}
};

}  // namespace kx::screen::control::testing
