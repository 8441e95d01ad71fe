#pragma once
// A screen source over a frame buffer in memory, for tests and benchmarks. The owner draws into
// it (rectangles, text-like glyph lines, gradients, photo-like noise, scrolling and moved areas)
// between capture cycles; every drawing is derived from its arguments, so runs repeat exactly.
// Not thread-safe: draw only while the capture thread is idle.

#include <cstdint>
#include <vector>

#include "screen/capture/screen_source.h"

namespace kx::screen {

class SyntheticScreenSource : public ScreenSource {
 public:
  // A screen of width x height (each 1 to 8192) filled with `background` (0x00RRGGBB).
  SyntheticScreenSource(int width, int height, std::uint32_t background = 0x00FFFFFF);

  ScreenGeometry Geometry() override { return geometry_; }
  bool BeginCycle() override;
  void ReadRow(int y, std::span<PixelWord> out) override;
  CursorSample Cursor() override { return cursor_; }

  // Device pixels, row after row (0x00RRGGBB).
  std::vector<std::uint32_t>& pixels() { return pixels_; }
  std::uint32_t& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Drawing; every rectangle is clipped to the screen.
  void FillRect(int x, int y, int w, int h, std::uint32_t colour);
  // Horizontal gradient from `left` to `right` colour over the rectangle.
  void Gradient(int x, int y, int w, int h, std::uint32_t left, std::uint32_t right);
  // Smoothly varying colours with fine noise, like a photograph.
  void Photo(int x, int y, int w, int h, std::uint32_t seed);
  // One line of text-like glyphs (5 x 9 cells of 7 x 12 pixels) starting at (x, y); each
  // character code picks a glyph pattern.
  void Text(int x, int y, const char* text, std::uint32_t ink);
  // A window: a title bar, a white client area and `lines` lines of text.
  void Window(int x, int y, int w, int h, int lines, std::uint32_t seed);
  // Moves the content of a rectangle up by `dy` rows (the uncovered rows keep their content).
  void ScrollUp(int x, int y, int w, int h, int dy);
  // Copies a rectangle to another place (overlaps allowed).
  void CopyRect(int x, int y, int w, int h, int to_x, int to_y);

  // Changes the reported geometry and depth (the frame buffer is reallocated and cleared).
  void Resize(int width, int height);
  void set_depth(int depth) { geometry_.depth = depth; }
  // Makes the next cycles fail as if the screen could not be read.
  void set_capture_fails(bool fails) { capture_fails_ = fails; }
  void set_cursor(const CursorSample& cursor) { cursor_ = cursor; }
  // Advances only on BeginCycle; lets tests see how often a cycle captured.
  int cycles() const { return cycles_; }

 private:
  int width_;
  int height_;
  ScreenGeometry geometry_;
  std::vector<std::uint32_t> pixels_;
  CursorSample cursor_;
  bool capture_fails_ = false;
  bool failed_ = false;
  int cycles_ = 0;
};

}  // namespace kx::screen
