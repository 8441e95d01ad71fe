#pragma once
// The hand-over of the whiteboard's overlay from the main thread, where the engine renders it,
// to the capture thread, which blends it into each frame. Publishing swaps in a finished
// picture under a lock; the capture thread keeps its own reference for a whole cycle, so a
// frame never mixes two overlays.

#include <memory>
#include <mutex>
#include <utility>

#include "collab/whiteboard/rgb32_image.h"

namespace kx::collab::whiteboard {

class PublishedOverlay {
 public:
  // Any thread. Null withdraws the overlay.
  void Publish(std::shared_ptr<const Rgb32Image> overlay) {
    std::lock_guard lock(mutex_);
    overlay_ = std::move(overlay);
  }
  std::shared_ptr<const Rgb32Image> Current() const {
    std::lock_guard lock(mutex_);
    return overlay_;
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const Rgb32Image> overlay_;
};

}  // namespace kx::collab::whiteboard
