/*
 * Draws a user's dragged rectangle or ellipse outline from its first two points, shifted by offset
 * and shrunk by inset on every side.
 */
#include "collab/whiteboard/user_shape.h"

#include "collab/whiteboard/raster.h"

namespace kx::collab::whiteboard {

void DrawUserShape(Rgb32Image& image, const TwbUserData& user, Point offset, int inset,
                   std::uint32_t colour) {
  // Fewer than two points, or the {-1, -1} marker that Release leaves for a shape too small to
  // keep, draws nothing.
  if (user.points.size() < 2 || user.points[0] == Point{-1, -1}) return;
  Rect r = SpanOf(user.points[0], user.points[1]);
  r = {r.left + offset.x + inset, r.top + offset.y + inset, r.right + offset.x - inset,
       r.bottom + offset.y - inset};
  if (user.shape == WhiteboardTool::kRectangle) {
    DrawRectOutline(image, r, colour, kShapeOutlineWidth);
  } else {
    DrawEllipseOutline(image, r, colour, kShapeOutlineWidth);
  }
}

}  // namespace kx::collab::whiteboard
