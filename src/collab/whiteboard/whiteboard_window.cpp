/*
 * Implements the still-image whiteboard engine on top of TWhiteboardHandler. It freezes a screen
 * copy as the background, keeps strokes in an area-sized drawing image, and rebuilds an opaque
 * screen-sized overlay from the drawing, open shape previews and laser spots. The handler's hooks
 * work in drawing coordinates, while the background and the overlay use screen coordinates, so
 * copies between them shift by the area's top-left corner. A clear either restores the drawing
 * from the background or paints it white, and white_page_ records which, so the eraser restores
 * the same.
 */
#include "collab/whiteboard/whiteboard_window.h"

#include <algorithm>

#include "collab/whiteboard/laser_spot.h"
#include "collab/whiteboard/raster.h"
#include "collab/whiteboard/user_shape.h"

namespace kx::collab::whiteboard {
namespace {

// Nearest-pixel scaling; the still image only needs to fill the screen.
Rgb32Image ScaledTo(const Rgb32Image& source, int width, int height) {
  // When the sizes already match, the source is returned unscaled.
  if (source.width == width && source.height == height) return source;
  Rgb32Image scaled(width, height);
  // An empty source would make the index divisions meaningless, so the new image is returned
  // unfilled.
  if (source.width <= 0 || source.height <= 0) return scaled;
  for (int y = 0; y < height; ++y) {
    // The source row comes by integer division: filling 1080 rows from 540, y = 1079 gives
    // 1079*540/1080 = 539. The 64-bit product keeps large sizes from overflowing int.
    const int sy = static_cast<int>(static_cast<std::int64_t>(y) * source.height / height);
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>(static_cast<std::int64_t>(x) * source.width / width);
      scaled.At(x, y) = source.At(sx, sy);
    }
  }
  return scaled;
}

// Around the drawing area, where the window's frame is.
constexpr std::uint32_t kFrameColour = 0x404040;

}  // namespace

TWhiteboardWindow::TWhiteboardWindow(platform::Reactor& reactor, WhiteboardSharedState& shared,
                                     TwbUserDataManager& users, WhiteboardEngineHost& host,
                                     Rect screen, Rect area)
    : TWhiteboardHandler(reactor, shared, users, host),
      screen_(screen),
      area_(Intersect(area, screen)),
      background_(screen.Width(), screen.Height()),
      drawing_(area_.Width(), area_.Height()) {}

void TWhiteboardWindow::TakeStillImage(const Rgb32Image& screen_copy) {
  CommitAll();
  // The background must be replaced before ClearDrawings copies its area into the drawing.
  background_ = ScaledTo(screen_copy, screen_.Width(), screen_.Height());
  ClearDrawings();
}

void TWhiteboardWindow::ClearDrawings() {
  FinishAllStrokes();
  white_page_ = false;
  // The area's part of the background fills the drawing, whose (0,0) is the area's top-left
  // corner.
  CopyRect(drawing_, background_, area_, {0, 0});
  Host().MarkChanged();
}

void TWhiteboardWindow::ClearToWhite() {
  FinishAllStrokes();
  FillRect(drawing_, drawing_.Bounds(), kWhite);
  // From now on the eraser paints white instead of restoring the background.
  white_page_ = true;
  Host().MarkChanged();
}

Point TWhiteboardWindow::ClampPoint(WhiteboardTool tool, int x, int y) {
  if (tool == WhiteboardTool::kRectangle || tool == WhiteboardTool::kEllipse ||
      tool == WhiteboardTool::kTextBox) {
    // For these tools only y is clamped, from the area's top down to the screen's last row, so a
    // shape may reach below the area; x is kept as given. With the area's top at 30, y = 10
    // becomes 30.
    y = std::clamp(y, area_.top, std::max(area_.top, screen_.bottom - 1));
  } else {
    x = std::clamp(x, area_.left, std::max(area_.left, area_.right - 1));
    y = std::clamp(y, area_.top, std::max(area_.top, area_.bottom - 1));
  }
  // The result is in drawing coordinates: with the area at left 8, top 30, the screen point (8,30)
  // becomes (0,0).
  return {x - area_.left, y - area_.top};
}

void TWhiteboardWindow::DrawPenSegment(TwbUserData& user) {
  const std::size_t n = user.points.size();
  // A segment needs the previous and the newest point, so the first point of a stroke draws
  // nothing.
  if (n < 2) return;
  DrawLine(drawing_, user.points[n - 2], user.points[n - 1], user.colour, user.width);
}

void TWhiteboardWindow::EraseAt(TwbUserData& user) {
  const Point p = user.points.back();
  // The point (100,50) gives the square 84..116 by 34..66, in drawing coordinates.
  const Rect square{p.x - kEraserSquare / 2, p.y - kEraserSquare / 2, p.x + kEraserSquare / 2,
                    p.y + kEraserSquare / 2};
  if (white_page_) {
    FillRect(drawing_, square, kWhite);
  } else {
    // The background is screen-sized, so the source square is shifted by the area's corner while
    // the target stays in drawing coordinates.
    const Rect from{square.left + area_.left, square.top + area_.top, square.right + area_.left,
                    square.bottom + area_.top};
    CopyRect(drawing_, background_, from, {square.left, square.top});
  }
}

void TWhiteboardWindow::CommitShape(TwbUserData& user) {
  // The preview's outline sits on its edges; the committed one two pixels inside them.
  DrawUserShape(drawing_, user, {0, 0}, 2, user.colour);
}

void TWhiteboardWindow::RenderOverlay(Rgb32Image& overlay) const {
  // The frame colour shows outside the area, since ComposeScreen writes only inside it.
  overlay = Rgb32Image(screen_.Width(), screen_.Height(), kFrameColour);
  ComposeScreen(overlay);
  // The full top byte makes each pixel fully opaque in the screen source's blend, so the still
  // image hides the live screen.
  for (std::uint32_t& pixel : overlay.pixels) pixel |= 0xFF000000;
}

void TWhiteboardWindow::ComposeScreen(Rgb32Image& frame) const {
  CopyRect(frame, drawing_, drawing_.Bounds(), {area_.left, area_.top});
  const Point offset{area_.left, area_.top};
  for (const TwbUserData& user : Users().All()) {
    // A preview is drawn with inset 0, on the shape's edges, and only while that user is
    // mid-stroke with a rectangle or ellipse.
    if (user.drawing && IsFramedShape(user.shape))
      DrawUserShape(frame, user, offset, 0, user.colour);
    // The laser spot is kept in drawing coordinates, so it is shifted to the screen by the same
    // offset as the preview.
    if (user.laser_at) {
      BlendLaserSpot(frame, {user.laser_at->x + offset.x, user.laser_at->y + offset.y},
                     user.colour);
    }
  }
}

}  // namespace kx::collab::whiteboard
