#pragma once
// The strokes kx-participant draws by itself with --whiteboard-draw, so a test can make the
// participant draw without a person. A script is strokes separated by ";", each a tool name and
// two or more points "X,Y" separated by blanks: the first point presses, the points between
// move and the last releases. Tools: laser, pen1, pen2, pen3, rect, ellipse, eraser.
//
//   "pen2 10,10 200,10; rect 40,40 120,90; eraser 60,10 60,10"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "collab/whiteboard/rgb32_image.h"
#include "collab/whiteboard/whiteboard_tool.h"

namespace kx::participant {

struct DrawStroke {
  collab::whiteboard::WhiteboardTool tool = collab::whiteboard::WhiteboardTool::kNone;
  std::vector<collab::whiteboard::Point> points;
};

// The strokes, or a one-line reason why the script is not one. At most 1000 strokes of at most
// 1000 points; coordinates from 0 to 65535.
std::variant<std::vector<DrawStroke>, std::string> ParseDrawScript(std::string_view script);

}  // namespace kx::participant
