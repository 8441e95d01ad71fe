#pragma once
// tWatchPaintBox_Interface: what the viewer window and the session need of a remote screen view,
// without Qt. It holds the three view switches; a view reacts to them in the setters.

#include "screen/view/watch_view_geometry.h"

namespace kx::screen {

class tWatchPaintBox_Interface {
 public:
  virtual ~tWatchPaintBox_Interface() = default;

  // Stretches the picture to the view (true) or shows it 1:1 with scroll bars (false).
  virtual void SetZoomed(bool on) = 0;
  // Keeps the remote aspect ratio while zoomed; remembered while zoom is off.
  virtual void SetFixedRatio(bool on) = 0;
  // Scrolls the 1:1 view when the pointer leaves it.
  virtual void SetAutoScroll(bool on) = 0;
  // Forgets decoded history, cursor shapes and pointer state; the picture stays.
  virtual void Reset() = 0;

  // How many view pixels one remote pixel takes.
  virtual double HorizontalScale() const { return 1.0; }
  virtual double VerticalScale() const { return 1.0; }
  virtual bool HasPicture() const { return true; }

  virtual const ViewOptions& options() const = 0;
};

}  // namespace kx::screen
