#pragma once
// WatchViewGeometry: where the remote picture sits in the view and how view and remote pixels map
// onto each other, for the three view switches (zoomed, fixed aspect ratio, auto-scroll).
//
// Coordinates: "remote" are pixels of the remote screen (0..width-1, 0..height-1); "view" are
// pixels of the view's client area (the scroll box viewport, scroll bars excluded), 0..viewport
// size-1. Not zoomed, the picture is shown 1:1 at minus the scroll position. Zoomed, it fills the
// client area, or with fixed ratio keeps the remote aspect ratio and is centred, taking the full
// width or the full height. Plain value type; no Qt, no threads.

#include <cstdint>

namespace kx::screen {

struct ViewPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ViewPoint&) const = default;
};

// Half-open: columns [x, x + width), rows [y, y + height). Empty when width or height is <= 0.
struct ViewRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const ViewRect&) const = default;
};

struct ViewOptions {
  bool zoomed = false;
  // The wish for a fixed ratio; it only takes effect while zoomed, and is kept while zoom is off.
  bool fixed_ratio = false;
  bool auto_scroll = false;
  bool operator==(const ViewOptions&) const = default;
};

class WatchViewGeometry {
 public:
  // A decoder starts with a 640 x 480 picture; the client area is empty until the view lays out.
  WatchViewGeometry() = default;

  // A new remote size (after a start command); scroll positions are clamped to it. Sizes below 1
  // count as 1.
  void SetRemoteSize(int width, int height);
  // The client area; scroll positions are clamped to it. Negative sizes count as 0.
  void SetViewportSize(int width, int height);

  // Switching zoom on resets both scroll positions to 0.
  void SetZoomed(bool on);
  void SetFixedRatio(bool on) { options_.fixed_ratio = on; }
  void SetAutoScroll(bool on) { options_.auto_scroll = on; }
  // Sets the scroll positions, clamped to 0..max_scroll; ignored (kept at 0) while zoomed.
  void SetScroll(int x, int y);

  const ViewOptions& options() const { return options_; }
  bool fixed_ratio_in_effect() const { return options_.zoomed && options_.fixed_ratio; }
  int remote_width() const { return remote_width_; }
  int remote_height() const { return remote_height_; }
  int viewport_width() const { return viewport_width_; }
  int viewport_height() const { return viewport_height_; }
  ViewPoint scroll() const { return scroll_; }
  // How far the 1:1 view can scroll; 0 while zoomed.
  int max_scroll_x() const;
  int max_scroll_y() const;

  // Where the picture is painted, in view pixels (it may extend beyond the client area at 1:1).
  ViewRect PictureRect() const;
  // View pixels per remote pixel.
  double HorizontalScale() const;
  double VerticalScale() const;

  // The remote pixel under a view point. At 1:1 the point plus the scroll position, unclamped.
  // Zoomed: the point is clamped to the picture rectangle and scaled down, and the result is
  // clamped to the remote screen (the picture's right or bottom edge maps to its last pixel).
  ViewPoint ToRemote(ViewPoint view) const;
  // The view point over the centre of a remote pixel; ToRemote(ToView(p)) == p whenever a remote
  // pixel takes at least one view pixel.
  ViewPoint ToView(ViewPoint remote) const;

  // The part of the client area that shows the remote rectangle, clipped to the client area and
  // the picture. Zoomed, it is widened by one remote pixel on every side, because smoothing mixes
  // each view pixel from its remote neighbours.
  ViewRect ViewRectOf(ViewRect remote) const;
  // What to repaint when pixels [first_column, end_column) of a row changed.
  ViewRect RowChanged(int row, int first_column, int end_column) const;
  // What to repaint when block tiles [first_column, first_column + count) of a tile row changed;
  // tile (c, r) covers the remote pixels from (8 (c - 1), 8 (r - 1)).
  ViewRect TilesChanged(int tile_row, int first_column, int count) const;

  // The remote pixels a cursor image covers when its hot spot is at (x, y), clipped to the screen.
  ViewRect CursorRect(ViewPoint at, int hot_x, int hot_y, int width, int height) const;

  // Auto-scroll for a pointer at a view point (only at 1:1 with auto-scroll on): when the point is
  // left of or above the client area, or at or beyond its right or bottom edge, scrolls by the
  // overshoot within the scroll range. Returns how far the scroll position moved; the caller moves
  // the local pointer back by the same amount so that it stays over the same remote pixel.
  ViewPoint AutoScroll(ViewPoint pointer);

  // Whether a cursor move made by the remote user at `reported` is far enough (more than 4
  // pixels, horizontal plus vertical distance) from the position this view last sent to move the
  // local pointer after it.
  static bool ShouldFollow(ViewPoint reported, ViewPoint last_sent);

 private:
  int remote_width_ = 640;
  int remote_height_ = 480;
  int viewport_width_ = 0;
  int viewport_height_ = 0;
  ViewPoint scroll_;
  ViewOptions options_;
};

}  // namespace kx::screen
