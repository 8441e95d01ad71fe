#pragma once
// InputEventQueue: the watcher's outgoing input events until the next watcher-data record.
//
// Limits: at most kMaxWatcherEvents (1001) events; pointer events only while fewer than
// kMouseLimit (900) are waiting, so that a flood of moves never crowds out keys. A move whose
// predecessor is still the last queued event replaces it (together with the high-parts event
// before it): the shower only needs the latest position. Events beyond the limits are dropped.
// Single-threaded (the watcher's main thread).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "screen/control/input_event.h"

namespace kx::screen::control {

class InputEventQueue {
 public:
  static constexpr std::size_t kMouseLimit = 900;

  // A key or command event; false when the queue is full.
  bool PushKey(InputEvent event);
  // A pointer event at (x, y) relative to the shared rectangle (offsets and high parts are added
  // here). A move replaces a queued last move when `coalesce` is set. False when dropped.
  bool PushPointer(EventKind kind, int x, int y, bool coalesce);

  std::span<const std::uint32_t> events() const { return events_; }
  // The watcher-data payload of everything queued; the queue is empty afterwards.
  std::vector<std::uint8_t> Take();
  void Clear() { events_.clear(); }

 private:
  std::vector<std::uint32_t> events_;
};

}  // namespace kx::screen::control
