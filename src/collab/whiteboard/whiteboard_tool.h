#pragma once
// The whiteboard's tools and how they travel. The tool number names both the tool a user holds
// and the shape a stroke started with; the peer names tools by a different wire code, so the two
// tables below must always be read through these functions.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kx::collab::whiteboard {

enum class WhiteboardTool : std::uint8_t {
  kLaser = 0,
  kPenThin = 1,
  kPenMedium = 2,
  kPenThick = 3,
  kRectangle = 4,
  kEllipse = 5,
  kTextBox = 6,
  kEraser = 7,
  kNone = 8,  // mouse input passes through
};
std::string_view ToString(WhiteboardTool tool);

inline constexpr int kToolCount = 9;
// The eraser works on a square of this many pixels, centred on the point.
inline constexpr int kEraserSquare = 32;
// The outline width of rectangles and ellipses.
inline constexpr int kShapeOutlineWidth = 4;
// A rectangle or ellipse is kept only when its corners differ by more than this both ways.
inline constexpr int kSmallestShape = 12;

// The tool's number on the wire (kind 3 of the pointer record).
std::uint16_t WireCodeOf(WhiteboardTool tool);
// The tool a wire code names; nothing for a code no tool has.
std::optional<WhiteboardTool> ToolOfWireCode(std::uint16_t code);
// The tool with this number, nothing outside 0..8 (a byte from a peer or a button tag).
std::optional<WhiteboardTool> ToolOfNumber(int number);

// The pen width a pen button chooses (1, 4, 9); 0 for the other tools.
int PenWidthOf(WhiteboardTool tool);
bool IsPen(WhiteboardTool tool);
// Rectangle and ellipse: drawn between two corner points.
bool IsFramedShape(WhiteboardTool tool);
// Whether a rectangle or ellipse between these corners is big enough to keep.
bool ShapeIsKept(int x1, int y1, int x2, int y2);

}  // namespace kx::collab::whiteboard
