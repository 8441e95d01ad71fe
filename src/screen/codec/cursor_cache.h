#pragma once
// tCursorData and tCursorCache: cursor shapes known by handle.
//
// The encoder keeps the shapes it has sent since the last start command; the decoder keeps the
// shapes it has received. The cache holds at most kMaxCursors shapes and drops the oldest beyond
// that, so a peer inventing handles cannot grow it without end. Not thread-safe.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace kx::screen {

struct tCursorData {
  std::uint32_t handle = 0;
  int hot_x = 0;
  int hot_y = 0;
  int width = 0;
  int height = 0;
  // width x height bytes, rows top to bottom: a cube index 0-215 or 216 for transparent.
  std::vector<std::uint8_t> pixels;
};

class tCursorCache {
 public:
  static constexpr std::size_t kMaxCursors = 1024;

  // The shape with this handle, or nullptr. The pointer stays valid until the next Add or Clear.
  const tCursorData* Find(std::uint32_t handle) const;

  // Adds a shape, replacing an older one with the same handle.
  void Add(tCursorData cursor);

  void Clear() { cursors_.clear(); }
  std::size_t size() const { return cursors_.size(); }

 private:
  std::deque<tCursorData> cursors_;
};

}  // namespace kx::screen
