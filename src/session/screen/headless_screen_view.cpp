/*
 * Decodes the peer's updates into a tBasicWatcher and hands each new picture size to an optional
 * callback. StartWatching swaps in a fresh watcher, empties the input queue and zeroes the
 * reported size, so the first size after a restart is reported even when it equals the old one.
 */
#include "session/screen/headless_screen_view.h"

#include <memory>
#include <utility>

namespace kx::session::screen {

HeadlessScreenView::HeadlessScreenView(std::function<void(int, int)> picture_size)
    : picture_size_(std::move(picture_size)),
      watcher_(std::make_unique<kx::screen::tBasicWatcher>()) {}

void HeadlessScreenView::StartWatching(kx::screen::FineLiteralForm form) {
  watcher_ = std::make_unique<kx::screen::tBasicWatcher>(nullptr, form);
  input_.ClearQueue();
  reported_width_ = 0;
  reported_height_ = 0;
}

kx::screen::UpdateError HeadlessScreenView::ProcessUpdate(std::span<const std::uint8_t> update) {
  const kx::screen::UpdateError error = watcher_->ProcessUpdate(update);
  const int width = watcher_->screen_width();
  const int height = watcher_->screen_height();
  // Only a start command sets the size; until one came the initial size means nothing.
  if (error == kx::screen::UpdateError::kNone && !update.empty() &&
      (width != reported_width_ || height != reported_height_)) {
    reported_width_ = width;
    reported_height_ = height;
    if (picture_size_) picture_size_(width, height);
  }
  return error;
}

}  // namespace kx::session::screen
