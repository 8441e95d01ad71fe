/*
 * Maps between the whiteboard's tool numbers and the codes used on the wire, and answers small
 * questions about a tool: its pen width, whether it is a pen or a framed shape, and whether a
 * shape between two corners is large enough to keep.
 */
#include "collab/whiteboard/whiteboard_tool.h"

#include <array>
#include <cstdlib>

namespace kx::collab::whiteboard {
namespace {

// Indexed by the tool number.
constexpr std::array<std::uint16_t, kToolCount> kWireCodes = {5, 7, 8, 9, 1, 2, 3, 4, 6};

}  // namespace

std::string_view ToString(WhiteboardTool tool) {
  switch (tool) {
    case WhiteboardTool::kLaser:
      return "laser";
    case WhiteboardTool::kPenThin:
      return "pen thin";
    case WhiteboardTool::kPenMedium:
      return "pen medium";
    case WhiteboardTool::kPenThick:
      return "pen thick";
    case WhiteboardTool::kRectangle:
      return "rectangle";
    case WhiteboardTool::kEllipse:
      return "ellipse";
    case WhiteboardTool::kTextBox:
      return "text box";
    case WhiteboardTool::kEraser:
      return "eraser";
    case WhiteboardTool::kNone:
      return "none";
  }
  // Reached for a tool value outside 0..8.
  return "unknown";
}

// The table is indexed by the enum value, so kLaser (0) gives 5 and kRectangle (4) gives 1. The
// tool must be one of the nine enum values.
std::uint16_t WireCodeOf(WhiteboardTool tool) { return kWireCodes[static_cast<int>(tool)]; }

std::optional<WhiteboardTool> ToolOfWireCode(std::uint16_t code) {
  for (int number = 0; number < kToolCount; ++number) {
    // A linear search over the nine entries; code 6 gives number 8, kNone. The codes are distinct,
    // so the first match is the only one.
    if (kWireCodes[number] == code) return static_cast<WhiteboardTool>(number);
  }
  return std::nullopt;
}

std::optional<WhiteboardTool> ToolOfNumber(int number) {
  if (number < 0 || number >= kToolCount) return std::nullopt;
  return static_cast<WhiteboardTool>(number);
}

int PenWidthOf(WhiteboardTool tool) {
  switch (tool) {
    case WhiteboardTool::kPenThin:
      return 1;
    case WhiteboardTool::kPenMedium:
      return 4;
    case WhiteboardTool::kPenThick:
      return 9;
    default:
      // Laser, shapes, text box, eraser and none have no pen width, and IsPen relies on this 0.
      return 0;
  }
}

bool IsPen(WhiteboardTool tool) { return PenWidthOf(tool) != 0; }

bool IsFramedShape(WhiteboardTool tool) {
  return tool == WhiteboardTool::kRectangle || tool == WhiteboardTool::kEllipse;
}

bool ShapeIsKept(int x1, int y1, int x2, int y2) {
  // Both sides must exceed 12 strictly: corners (0,0) and (13,20) are kept, but (0,0) and (12,40)
  // are not.
  return std::abs(x2 - x1) > kSmallestShape && std::abs(y2 - y1) > kSmallestShape;
}

}  // namespace kx::collab::whiteboard
