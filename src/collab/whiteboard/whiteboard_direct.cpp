/*
 * Draws strokes straight into a screen-sized layer whose top byte is opacity: zero where nothing
 * was drawn, full over pen, shape and white-page pixels. The base handler decides when a segment,
 * erase or shape commit happens, and these overrides only put pixels in the layer.
 */
#include "collab/whiteboard/whiteboard_direct.h"

#include <algorithm>

#include "collab/whiteboard/laser_spot.h"
#include "collab/whiteboard/raster.h"
#include "collab/whiteboard/user_shape.h"

namespace kx::collab::whiteboard {
namespace {

// Full opacity in the top byte, ORed onto a colour so the capture covers the screen pixel with it.
constexpr std::uint32_t kOpaque = 0xFF000000;

}  // namespace

TWhiteboardDirect::TWhiteboardDirect(platform::Reactor& reactor, WhiteboardSharedState& shared,
                                     TwbUserDataManager& users, WhiteboardEngineHost& host,
                                     int width, int height)
    : TWhiteboardHandler(reactor, shared, users, host), layer_(width, height, 0) {}

void TWhiteboardDirect::ClearDrawings() {
  FinishAllStrokes();
  FillRect(layer_, layer_.Bounds(), 0);
}

void TWhiteboardDirect::ClearToWhite() {
  FinishAllStrokes();
  FillRect(layer_, layer_.Bounds(), kOpaque | kWhite);
  Host().MarkChanged();
}

// Keeps points on the layer, and gives 0 on an empty one; for example, x = -5 on a 1920-wide layer
// becomes 0, and x = 2000 becomes 1919.
Point TWhiteboardDirect::ClampPoint(WhiteboardTool /*tool*/, int x, int y) {
  return {std::clamp(x, 0, std::max(0, layer_.width - 1)),
          std::clamp(y, 0, std::max(0, layer_.height - 1))};
}

void TWhiteboardDirect::DrawPenSegment(TwbUserData& user) {
  const std::size_t n = user.points.size();
  if (n < 2) return;
  DrawLine(layer_, user.points[n - 2], user.points[n - 1], kOpaque | user.colour, user.width);
}

void TWhiteboardDirect::EraseAt(TwbUserData& user) {
  const Point p = user.points.back();
  FillRect(layer_,
           {p.x - kEraserSquare / 2, p.y - kEraserSquare / 2, p.x + kEraserSquare / 2,
            p.y + kEraserSquare / 2},
           0);
}

void TWhiteboardDirect::CommitShape(TwbUserData& user) {
  DrawUserShape(layer_, user, {0, 0}, 0, kOpaque | user.colour);
}

// Shape previews and laser spots go only into this copy of the layer, so moving or ending a
// preview never needs the layer repaired.
void TWhiteboardDirect::RenderOverlay(Rgb32Image& overlay) const {
  overlay = layer_;
  for (const TwbUserData& user : Users().All()) {
    if (user.drawing && IsFramedShape(user.shape)) {
      DrawUserShape(overlay, user, {0, 0}, 0, kOpaque | user.colour);
    }
    if (user.laser_at) StampLaserSpot(overlay, *user.laser_at, user.colour);
  }
}

}  // namespace kx::collab::whiteboard
