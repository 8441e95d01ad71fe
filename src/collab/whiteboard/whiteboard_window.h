#pragma once
// TWhiteboardWindow: the still-image engine. The screen is frozen into a background image (the
// screen copy at TakeStillImage, or a white page) and every stroke goes into the drawing image,
// which covers the drawing area: the screen less the frame around it. Shape previews and laser
// spots are not part of the drawing; ComposeScreen lays them over it for what the screen shows.
//
// Main thread only (see TWhiteboardHandler).

#include <cstdint>

#include "collab/whiteboard/rgb32_image.h"
#include "collab/whiteboard/whiteboard_handler.h"

namespace kx::collab::whiteboard {

class TWhiteboardWindow final : public TWhiteboardHandler {
 public:
  // screen: the screen's size; area: the drawing area inside it (clipped to the screen), the
  // top frame's height is where rectangles, ellipses and text boxes may start.
  TWhiteboardWindow(platform::Reactor& reactor, WhiteboardSharedState& shared,
                    TwbUserDataManager& users, WhiteboardEngineHost& host, Rect screen, Rect area);

  // Freezes the screen: commits open shapes, the copy becomes the background (scaled to the
  // screen when its size differs) and the drawing starts again from it.
  void TakeStillImage(const Rgb32Image& screen_copy);
  void ClearDrawings() override;
  void ClearToWhite() override;
  const Rgb32Image& GetPicture() override { return drawing_; }
  bool WhitePage() const { return white_page_; }
  Rect Area() const { return area_; }

  // What the screen shows: the drawing at its place in the area, the open shape previews and
  // the laser spots over it. frame must have the screen's size; outside the area it is kept.
  void ComposeScreen(Rgb32Image& frame) const;
  // The composed screen, opaque everywhere: the still image hides the live screen.
  void RenderOverlay(Rgb32Image& overlay) const override;

 protected:
  Point ClampPoint(WhiteboardTool tool, int x, int y) override;
  void DrawPenSegment(TwbUserData& user) override;
  void UpdateRectPreview(TwbUserData& /*user*/, bool /*hide*/) override {}
  void UpdateEllipsePreview(TwbUserData& /*user*/, bool /*hide*/) override {}
  void EraseAt(TwbUserData& user) override;
  void CommitShape(TwbUserData& user) override;

 private:
  Rect screen_;
  Rect area_;
  Rgb32Image background_;  // screen-sized
  Rgb32Image drawing_;     // area-sized
  bool white_page_ = false;
};

}  // namespace kx::collab::whiteboard
