/*
 * Keeps cursor shapes in insertion order; lookups scan linearly by handle, and adds keep each
 * handle unique and the count within kMaxCursors.
 */
#include "screen/codec/cursor_cache.h"

#include <algorithm>

namespace kx::screen {

const tCursorData* tCursorCache::Find(std::uint32_t handle) const {
  for (const tCursorData& c : cursors_) {
    if (c.handle == handle) return &c;
  }
  return nullptr;
}

void tCursorCache::Add(tCursorData cursor) {
  // Removing the old entry first means that replacing a known handle never evicts another shape.
  std::erase_if(cursors_, [&](const tCursorData& c) { return c.handle == cursor.handle; });
  if (cursors_.size() >= kMaxCursors) cursors_.pop_front();
  cursors_.push_back(std::move(cursor));
}

}  // namespace kx::screen
