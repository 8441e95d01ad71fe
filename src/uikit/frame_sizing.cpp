/*
 * Turns pointer positions on a form's frame into grips, cursors and new form rectangles.
 * HitTestFrame picks a grip when the button goes down and CursorFor maps that grip to a pointer
 * shape. DragFrame is then called on each move with the rectangle and point captured at the press.
 * KeepOnScreen adjusts a proposed rectangle against the monitor layout. The grip enum doubles as
 * an edge bit set, so hit testing and dragging combine edges with bitwise operations.
 */
#include "uikit/frame_sizing.h"

#include <algorithm>
#include <cstdlib>

namespace kx::uikit {
namespace {

// A grip's value is its set of edge bits, so left 1 and top 4 combine to top-left 5.
int Edges(FrameGrip grip) { return static_cast<int>(grip); }

int PieceEdges(FramePiece piece) {
  switch (piece) {
    case FramePiece::kTopLeft:
      return Edges(FrameGrip::kTopLeft);
    case FramePiece::kTitleBar:
      return Edges(FrameGrip::kTop);
    case FramePiece::kTopRight:
      return Edges(FrameGrip::kTopRight);
    case FramePiece::kLeft:
      return Edges(FrameGrip::kLeft);
    case FramePiece::kBottomLeft:
      return Edges(FrameGrip::kBottomLeft);
    case FramePiece::kRight:
      return Edges(FrameGrip::kRight);
    case FramePiece::kBottomRight:
      return Edges(FrameGrip::kBottomRight);
    case FramePiece::kBottom:
      return Edges(FrameGrip::kBottom);
  }
  return 0;
}

// A zero maximum stands for the screen size; the result feeds both the drag limits and the test
// that hides a fixed direction.
int MaxWidth(const FrameBehaviour& b) { return b.max_width == 0 ? b.screen_width : b.max_width; }
int MaxHeight(const FrameBehaviour& b) {
  return b.max_height == 0 ? b.screen_height : b.max_height;
}

// When the limits cross, the minimum wins, because the max is applied last.
int Limit(int size, int minimum, int maximum) { return std::max(minimum, std::min(size, maximum)); }

}  // namespace

FrameGrip HitTestFrame(FramePiece piece, Point in_form, int form_width, int form_height,
                       const FrameBehaviour& behaviour) {
  int near = 0;
  if (in_form.x < kFrameSizingBorder) near |= Edges(FrameGrip::kLeft);
  if (in_form.x >= form_width - kFrameSizingBorder) near |= Edges(FrameGrip::kRight);
  if (in_form.y < kFrameSizingBorder) near |= Edges(FrameGrip::kTop);
  if (in_form.y >= form_height - kFrameSizingBorder) near |= Edges(FrameGrip::kBottom);
  // Only edges that the piece owns and that the point is near count: on the top-left piece at (3,
  // 10) of a 300 by 200 form, only left is near, and 5 & 1 gives 1, so the grip is kLeft rather
  // than the corner.
  int edges = behaviour.sizeable ? PieceEdges(piece) & near : 0;
  if (behaviour.min_width == MaxWidth(behaviour)) {
    edges &= ~(Edges(FrameGrip::kLeft) | Edges(FrameGrip::kRight));
  }
  if (behaviour.min_height == MaxHeight(behaviour)) {
    edges &= ~(Edges(FrameGrip::kTop) | Edges(FrameGrip::kBottom));
  }
  // Any remaining edge wins over moving; the title bar moves the form only where it grips no edge.
  if (edges != 0) return static_cast<FrameGrip>(edges);
  return piece == FramePiece::kTitleBar && behaviour.movable ? FrameGrip::kMove : FrameGrip::kNone;
}

FrameCursor CursorFor(FrameGrip grip) {
  switch (grip) {
    case FrameGrip::kLeft:
    case FrameGrip::kRight:
      return FrameCursor::kSizeWestEast;
    case FrameGrip::kTop:
    case FrameGrip::kBottom:
      return FrameCursor::kSizeNorthSouth;
    case FrameGrip::kTopLeft:
    case FrameGrip::kBottomRight:
      return FrameCursor::kSizeNorthWestSouthEast;
    case FrameGrip::kTopRight:
    case FrameGrip::kBottomLeft:
      return FrameCursor::kSizeNorthEastSouthWest;
    case FrameGrip::kNone:
    case FrameGrip::kMove:
      return FrameCursor::kArrow;
  }
  return FrameCursor::kArrow;
}

Rect DragFrame(FrameGrip grip, const Rect& at_press, Point press, Point now,
               const FrameBehaviour& behaviour) {
  const int dx = now.x - press.x;
  const int dy = now.y - press.y;
  // Moving shifts all four sides by the pointer's offset, and no size limit applies.
  if (grip == FrameGrip::kMove) {
    return {at_press.left + dx, at_press.top + dy, at_press.right + dx, at_press.bottom + dy};
  }
  Rect r = at_press;
  const int edges = Edges(grip);
  const int max_width = MaxWidth(behaviour);
  const int max_height = MaxHeight(behaviour);
  // Each gripped side is recomputed from the opposite side and the limited new size, so the
  // opposite side stands still: with {100, 100, 400, 300} at the press, a left grip, a minimum
  // width of 200 and dx 150, the width of 150 is raised to 200, so left becomes 200 and right
  // stays 400.
  if (edges & Edges(FrameGrip::kLeft)) {
    r.left = r.right - Limit(r.right - (r.left + dx), behaviour.min_width, max_width);
  }
  if (edges & Edges(FrameGrip::kRight)) {
    r.right = r.left + Limit(r.right + dx - r.left, behaviour.min_width, max_width);
  }
  if (edges & Edges(FrameGrip::kTop)) {
    r.top = r.bottom - Limit(r.bottom - (r.top + dy), behaviour.min_height, max_height);
  }
  if (edges & Edges(FrameGrip::kBottom)) {
    r.bottom = r.top + Limit(r.bottom + dy - r.top, behaviour.min_height, max_height);
  }
  return r;
}

Rect KeepOnScreen(Rect wanted, const Rect& previous, const std::vector<Rect>& monitors) {
  // The bounding box of all monitors is the first limit; gaps between monitors inside that box are
  // caught by the corner test below.
  Rect box = monitors.front();
  for (const Rect& m : monitors) {
    box = {std::min(box.left, m.left), std::min(box.top, m.top), std::max(box.right, m.right),
           std::max(box.bottom, m.bottom)};
  }
  const auto clamp_into_box = [&box](Rect r) {
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // A rectangle wider than the box keeps its left side on the box's left, since the outer max is
    // applied last.
    const int left = std::max(box.left, std::min(r.left, box.right - width));
    const int top = std::max(box.top, std::min(r.top, box.bottom - height));
    return Rect{left, top, left + width, top + height};
  };
  const auto on_some_monitor = [&monitors](int x, int y) {
    return std::any_of(monitors.begin(), monitors.end(),
                       [x, y](const Rect& m) { return m.Contains(x, y); });
  };
  const auto corners_on_screen = [&](const Rect& r) {
    return on_some_monitor(r.left, r.top) && on_some_monitor(r.right - 1, r.top) &&
           on_some_monitor(r.left, r.bottom - 1) && on_some_monitor(r.right - 1, r.bottom - 1);
  };
  Rect r = clamp_into_box(wanted);
  while (!corners_on_screen(r)) {
    // Each step is the sign of the distance to the previous position on each axis, so the
    // rectangle walks diagonally one pixel at a time, then straight once one axis matches.
    const int step_x = (previous.left > r.left) - (previous.left < r.left);
    const int step_y = (previous.top > r.top) - (previous.top < r.top);
    // Reaching the previous position ends the walk even if a corner still lies off every monitor.
    if (step_x == 0 && step_y == 0) break;
    const Rect moved{r.left + step_x, r.top + step_y, r.right + step_x, r.bottom + step_y};
    const Rect clamped = clamp_into_box(moved);
    if (clamped == r) break;  // the box holds it where it is: no nearer place exists
    r = clamped;
  }
  return r;
}

std::string_view ToString(FrameGrip grip) {
  switch (grip) {
    case FrameGrip::kNone:
      return "none";
    case FrameGrip::kLeft:
      return "left";
    case FrameGrip::kRight:
      return "right";
    case FrameGrip::kTop:
      return "top";
    case FrameGrip::kTopLeft:
      return "top-left";
    case FrameGrip::kTopRight:
      return "top-right";
    case FrameGrip::kBottom:
      return "bottom";
    case FrameGrip::kBottomLeft:
      return "bottom-left";
    case FrameGrip::kBottomRight:
      return "bottom-right";
    case FrameGrip::kMove:
      return "move";
  }
  return "?";
}

std::string_view ToString(FrameCursor cursor) {
  switch (cursor) {
    case FrameCursor::kArrow:
      return "arrow";
    case FrameCursor::kSizeWestEast:
      return "size-we";
    case FrameCursor::kSizeNorthSouth:
      return "size-ns";
    case FrameCursor::kSizeNorthWestSouthEast:
      return "size-nwse";
    case FrameCursor::kSizeNorthEastSouthWest:
      return "size-nesw";
  }
  return "?";
}

}  // namespace kx::uikit
