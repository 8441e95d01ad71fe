#pragma once
// The two sides of screen sharing a peer engine talks to, often one object. A null side gets
// the empty defaults: nothing is shown, updates are dropped. Both must outlive the engine.

#include "session/connection/screen_shower.h"
#include "session/connection/screen_viewer.h"

namespace kx::session::connection {

struct ScreenSides {
  ScreenShower* shower = nullptr;
  ScreenViewer* viewer = nullptr;
};

}  // namespace kx::session::connection
