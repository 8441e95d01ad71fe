#pragma once
// Moving and sizing a form by its skinned frame.
//
// The frame has eight pieces; each belongs to one or two of the form's edges (the title bar to the
// top edge). A point on a piece within 5 pixels of an edge the piece belongs to grips that edge, a
// corner piece near both of its edges grips the corner; elsewhere on the title bar the point moves
// the form. A direction whose minimum and maximum size are equal is never offered (a maximum of 0
// means the screen's size); a frame that is not sizeable only moves, one not movable only sizes.
// Dragging computes the new rectangle from the one at the press, kept within the size limits, with
// the edge opposite the gripped one standing still.

#include <cstdint>
#include <string_view>
#include <vector>

#include "uikit/rect.h"

namespace kx::uikit {

inline constexpr int kFrameSizingBorder = 5;

enum class FramePiece : std::uint8_t {
  kTopLeft,
  kTitleBar,
  kTopRight,
  kLeft,
  kBottomLeft,
  kRight,
  kBottomRight,
  kBottom,
};

// Bit set of the edges a grip moves; kMove moves the whole form.
enum class FrameGrip : std::uint8_t {
  kNone = 0,
  kLeft = 1,
  kRight = 2,
  kTop = 4,
  kTopLeft = 5,
  kTopRight = 6,
  kBottom = 8,
  kBottomLeft = 9,
  kBottomRight = 10,
  kMove = 16,
};

std::string_view ToString(FrameGrip grip);

enum class FrameCursor : std::uint8_t {
  kArrow,
  kSizeWestEast,
  kSizeNorthSouth,
  kSizeNorthWestSouthEast,
  kSizeNorthEastSouthWest,
};

std::string_view ToString(FrameCursor cursor);

struct FrameBehaviour {
  bool sizeable = true;
  bool movable = true;
  int min_width = 0;
  int min_height = 0;
  int max_width = 0;   // 0: the screen's width
  int max_height = 0;  // 0: the screen's height
  int screen_width = 0;
  int screen_height = 0;
};

FrameGrip HitTestFrame(FramePiece piece, Point in_form, int form_width, int form_height,
                       const FrameBehaviour& behaviour);

FrameCursor CursorFor(FrameGrip grip);

Rect DragFrame(FrameGrip grip, const Rect& at_press, Point press, Point now,
               const FrameBehaviour& behaviour);

// Keeps a form's rectangle on the monitors: clamps it into their bounding box, then, while one of
// its corners lies outside every monitor, moves it one pixel towards the previous rectangle's
// position and clamps again. Gives up at the previous position. Monitors must not be empty.
Rect KeepOnScreen(Rect wanted, const Rect& previous, const std::vector<Rect>& monitors);

}  // namespace kx::uikit
