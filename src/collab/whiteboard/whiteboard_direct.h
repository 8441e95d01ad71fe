#pragma once
// TWhiteboardDirect: the engine that draws over the live screen. Its strokes live in a
// screen-sized layer that is clear where nothing was drawn; the capture blends the layer into
// every frame it reads (WhiteboardScreenSource), so the watcher sees the strokes through the
// screen sharing and the screen below keeps changing. Erasing clears the layer under the
// eraser's square, which shows the live screen there again; clearing empties the layer.
// docs/whiteboard.md says why the strokes are blended into the captured frame rather than
// painted into an overlay window.
//
// Main thread only (see TWhiteboardHandler).

#include "collab/whiteboard/rgb32_image.h"
#include "collab/whiteboard/whiteboard_handler.h"

namespace kx::collab::whiteboard {

class TWhiteboardDirect final : public TWhiteboardHandler {
 public:
  TWhiteboardDirect(platform::Reactor& reactor, WhiteboardSharedState& shared,
                    TwbUserDataManager& users, WhiteboardEngineHost& host, int width, int height);

  void ClearDrawings() override;
  // A white page over the whole screen, to draw on as on a sheet.
  void ClearToWhite() override;
  // The layer of strokes, clear where the screen shows through.
  const Rgb32Image& GetPicture() override { return layer_; }
  void RenderOverlay(Rgb32Image& overlay) const override;

 protected:
  Point ClampPoint(WhiteboardTool tool, int x, int y) override;
  void DrawPenSegment(TwbUserData& user) override;
  void UpdateRectPreview(TwbUserData& /*user*/, bool /*hide*/) override {}
  void UpdateEllipsePreview(TwbUserData& /*user*/, bool /*hide*/) override {}
  void EraseAt(TwbUserData& user) override;
  void CommitShape(TwbUserData& user) override;

 private:
  Rgb32Image layer_;
};

}  // namespace kx::collab::whiteboard
