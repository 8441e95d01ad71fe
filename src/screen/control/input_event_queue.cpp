/*
 * Buffers 32-bit event words for the watcher and turns them into one watcher-data payload. Keys
 * and pointer events append words, and Take encodes the whole buffer and empties it, so each
 * payload carries every event pushed since the previous Take or Clear.
 */
#include "screen/control/input_event_queue.h"

#include "screen/control/watcher_data.h"

namespace kx::screen::control {

bool InputEventQueue::PushKey(InputEvent event) {
  if (events_.size() >= kMaxWatcherEvents) return false;
  events_.push_back(event.word());
  return true;
}

bool InputEventQueue::PushPointer(EventKind kind, int x, int y, bool coalesce) {
  // Coalescing needs a move as the last word; after any other last event the new move is appended
  // as well.
  if (coalesce && kind == EventKind::kMove && !events_.empty() &&
      InputEvent(events_.back()).kind() == EventKind::kMove) {
    events_.pop_back();
    if (!events_.empty() && InputEvent(events_.back()).kind() == EventKind::kHighParts) {
      events_.pop_back();
    }
  }
  // The limit counts every queued word, keys included, so pointer events stop first and keys keep
  // some room.
  if (events_.size() >= kMouseLimit) return false;
  const PointerWords words = InputEvent::EncodePointer(kind, x, y);
  events_.insert(events_.end(), words.words.begin(), words.words.begin() + words.count);
  return true;
}

std::vector<std::uint8_t> InputEventQueue::Take() {
  std::vector<std::uint8_t> payload = EncodeWatcherData(events_);
  events_.clear();
  return payload;
}

}  // namespace kx::screen::control
