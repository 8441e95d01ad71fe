/*
 * Wraps a screen source so that each row the capture reads gets the published whiteboard overlay
 * alpha-blended over it, while an unblended copy of the row is saved into a frame buffer.
 * BeginCycle takes one overlay snapshot for the whole cycle and resizes the buffer when the size
 * changed. Cursor publishes the buffer as the last frame once every row has been read, under a
 * mutex so LastFrame can run on another thread. The size check in BeginCycle only sees a new size
 * after Geometry has been called.
 */
#include "collab/whiteboard/whiteboard_screen_source.h"

#include <algorithm>
#include <utility>

#include "screen/codec/pixel_tables.h"

namespace kx::collab::whiteboard {

namespace ks = kx::screen;

WhiteboardScreenSource::WhiteboardScreenSource(std::unique_ptr<ks::ScreenSource> inner,
                                               const PublishedOverlay& overlay)
    : inner_(std::move(inner)), overlay_(overlay) {}

ks::ScreenGeometry WhiteboardScreenSource::Geometry() {
  geometry_ = inner_->Geometry();
  return geometry_;
}

bool WhiteboardScreenSource::BeginCycle() {
  // Taking the snapshot once here blends every row of a cycle with the same overlay, even if a new
  // one is published midway.
  cycle_overlay_ = overlay_.Current();
  if (frame_.width != geometry_.width || frame_.height != geometry_.height) {
    frame_ = Rgb32Image(geometry_.width, geometry_.height, 0);
    // Row marks reset only on a size change, so rows read in earlier cycles still count toward a
    // complete frame.
    row_read_.assign(static_cast<std::size_t>(std::max(geometry_.height, 0)), false);
    rows_read_ = 0;
  }
  return inner_->BeginCycle();
}

void WhiteboardScreenSource::ReadRow(int y, std::span<ks::PixelWord> out) {
  inner_->ReadRow(y, out);
  // Rows outside the frame are passed on unblended.
  if (y < 0 || y >= frame_.height) return;
  const int width = std::min(static_cast<int>(out.size()), frame_.width);
  // The top byte is masked off so the saved frame is 0x00RRGGBB, and it is saved before the
  // overlay is blended into out.
  for (int x = 0; x < width; ++x) frame_.At(x, y) = out[x] & 0xFFFFFF;
  if (!row_read_[static_cast<std::size_t>(y)]) {
    row_read_[static_cast<std::size_t>(y)] = true;
    ++rows_read_;
  }
  const Rgb32Image* overlay = cycle_overlay_.get();
  if (overlay == nullptr || y >= overlay->height) return;
  const int columns = std::min(width, overlay->width);
  for (int x = 0; x < columns; ++x) {
    const std::uint32_t over = overlay->At(x, y);
    // The overlay pixel's top byte is its opacity: 0 leaves the row pixel alone and 255 replaces
    // it.
    const std::uint32_t opacity = over >> 24;
    if (opacity == 0) continue;
    const std::uint32_t below = out[x];
    int channel[3];
    for (int c = 0; c < 3; ++c) {
      const int shift = 16 - 8 * c;
      const std::uint32_t b = below >> shift & 0xFF, o = over >> shift & 0xFF;
      // Worked example for one channel: below 200, over 100, opacity 128 gives (200*127 + 100*128)
      // / 255 = 38200 / 255 = 149.
      channel[c] = static_cast<int>((b * (255 - opacity) + o * opacity) / 255);
    }
    out[x] = ks::MakePixel(channel[0], channel[1], channel[2]);
  }
}

ks::CursorSample WhiteboardScreenSource::Cursor() {
  // This holds once every row of the current size has been read at least once. The copy is taken
  // under the lock because LastFrame reads it from other threads.
  if (rows_read_ == frame_.height) {
    std::lock_guard lock(last_mutex_);
    last_frame_ = frame_;
  }
  return inner_->Cursor();
}

Rgb32Image WhiteboardScreenSource::LastFrame() const {
  std::lock_guard lock(last_mutex_);
  return last_frame_;
}

}  // namespace kx::collab::whiteboard
