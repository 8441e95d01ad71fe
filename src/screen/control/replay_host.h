#pragma once
// ReplayHost: what the shower around the replayer knows and does: the remote-control grant, the
// shared area and its windows, the right-hand panel, the whiteboard over the shared screen and
// the drag-and-drop source. Called on the capture thread; implementations read their state
// without blocking the session.

#include "screen/control/input_injector.h"

namespace kx::screen::control {

class ReplayHost {
 public:
  virtual ~ReplayHost() = default;

  virtual bool ControlPermitted() = 0;
  virtual bool WholeDesktopShared() = 0;
  // The top-left corner of the shared rectangle; event coordinates are relative to it.
  virtual ScreenPoint SharedOrigin() = 0;
  // In the shown or layered region over a window of a shared application, or in the input region.
  virtual bool InputAllowedAt(ScreenPoint p) = 0;
  virtual bool OverUnsharedWindow(ScreenPoint p) = 0;
  virtual bool OverPanel(ScreenPoint p) = 0;
  virtual bool ForegroundShared() = 0;

  // Whether the whiteboard draws over the shared screen and takes the pointer; it then gets
  // moves, left presses and releases (kMove, kLeftDown, kLeftUp) at positions relative to the
  // shared rectangle.
  virtual bool WhiteboardTakesPointer() = 0;
  virtual void WhiteboardPointer(MouseAction action, ScreenPoint relative) = 0;

  // Ctrl+Alt+S from the watcher: share the next monitor.
  virtual void ShareNextMonitor() = 0;
  // Drag-and-drop commands (20, 21, 22, 28).
  virtual void DragCommand(int number) = 0;
};

}  // namespace kx::screen::control
