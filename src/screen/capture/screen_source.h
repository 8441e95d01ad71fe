#pragma once
// ScreenSource: where the shower's pictures come from. The X11 source (platform/x11) reads the
// real screen; SyntheticScreenSource generates screens for tests and benchmarks.
//
// A capture cycle is: Geometry(), then BeginCycle() once, then ReadRow() for any rows in any
// order, then Cursor(). All calls come from the capture thread; an implementation need not be
// thread-safe.

#include <cstdint>
#include <span>

#include "screen/codec/cursor_cache.h"
#include "screen/codec/pixel_tables.h"

namespace kx::screen {

struct ScreenGeometry {
  int width = 0;   // of the shared rectangle, at least 1
  int height = 0;  // at least 1
  int depth = 32;  // 8 (palette), 16 or 32
  bool operator==(const ScreenGeometry&) const = default;
};

struct CursorSample {
  // handle 0 means hidden; pixels are cube indices or kTransparentCursorByte.
  tCursorData shape;
  int x = 0;  // pointer position, relative to the shared rectangle's top-left corner
  int y = 0;
};

class ScreenSource {
 public:
  virtual ~ScreenSource() = default;

  // The current size and depth of the shared rectangle; may change between cycles.
  virtual ScreenGeometry Geometry() = 0;

  // Takes the picture this cycle's rows are read from (one copy of the shared rectangle).
  // Returns false when the screen could not be read; rows are then shown dark red.
  virtual bool BeginCycle() = 0;

  // Writes row y (0 <= y < height of the last Geometry()) as pixel words into `out`, whose size
  // is the width of the last Geometry(). Pixels beyond the screen's current size are black.
  virtual void ReadRow(int y, std::span<PixelWord> out) = 0;

  // The pointer's shape and position now.
  virtual CursorSample Cursor() = 0;
};

}  // namespace kx::screen
