#pragma once
// WhiteboardScreenSource: the shower's screen source with the whiteboard blended in. It reads
// the real source and lays the published overlay over every row, so the watcher sees the strokes
// in the picture the screen sharing sends (and the change scan finds them like any change). It
// also keeps the last frame as the screen showed it, for the still image.
//
// Capture thread for the ScreenSource calls; LastFrame from any thread.

#include <memory>
#include <mutex>
#include <vector>

#include "collab/whiteboard/published_overlay.h"
#include "collab/whiteboard/rgb32_image.h"
#include "screen/capture/screen_source.h"

namespace kx::collab::whiteboard {

class WhiteboardScreenSource final : public kx::screen::ScreenSource {
 public:
  // The overlay must outlive the source.
  WhiteboardScreenSource(std::unique_ptr<kx::screen::ScreenSource> inner,
                         const PublishedOverlay& overlay);

  kx::screen::ScreenGeometry Geometry() override;
  bool BeginCycle() override;
  void ReadRow(int y, std::span<kx::screen::PixelWord> out) override;
  kx::screen::CursorSample Cursor() override;

  // The screen without the whiteboard as of the last finished cycle (0x00RRGGBB). The capture
  // may read only some rows in a cycle, so this stays empty until every row of the current size
  // was read once.
  Rgb32Image LastFrame() const;

 private:
  std::unique_ptr<kx::screen::ScreenSource> inner_;
  const PublishedOverlay& overlay_;
  std::shared_ptr<const Rgb32Image> cycle_overlay_;
  kx::screen::ScreenGeometry geometry_;
  Rgb32Image frame_;  // filled during the cycle
  std::vector<bool> row_read_;
  int rows_read_ = 0;
  mutable std::mutex last_mutex_;
  Rgb32Image last_frame_;
};

}  // namespace kx::collab::whiteboard
