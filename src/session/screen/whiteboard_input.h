#pragma once
// How the shower's input replay reaches a whiteboard that draws over the shared screen: while
// it takes the pointer, the watcher's moves and left button become whiteboard strokes instead of
// injected input. Called on the capture thread, so an implementation answers and queues under
// its own lock.

#include "screen/control/input_injector.h"

namespace kx::session::screen {

class WhiteboardInput {
 public:
  virtual ~WhiteboardInput() = default;
  virtual bool TakesPointer() = 0;
  // A move, left press or left release, relative to the shared screen's top-left corner.
  virtual void Pointer(kx::screen::control::MouseAction action,
                       kx::screen::control::ScreenPoint at) = 0;
};

}  // namespace kx::session::screen
