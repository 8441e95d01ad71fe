#include "screen/codec/cursor_cache.h"

#include <algorithm>

namespace kx::screen {

const CursorData* CursorCache::Find(std::uint32_t handle) const {
  for (const CursorData& c : cursors_) {
    if (c.handle == handle) return &c;
  }
  return nullptr;
}

void CursorCache::Add(CursorData cursor) {
  std::erase_if(cursors_, [&](const CursorData& c) { return c.handle == cursor.handle; });
  if (cursors_.size() >= kMaxCursors) cursors_.pop_front();
  cursors_.push_back(std::move(cursor));
}

}  // namespace kx::screen
