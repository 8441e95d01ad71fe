/*
 * Draws into an Rgb32Image using integer rectangles whose right and bottom edges are exclusive.
 * Lines are walked with Bresenham's algorithm, and a disc of the pen width is stamped at every
 * step. Rectangles and outlines go through FillRect, which clips against the image. Ellipse
 * outlines test each pixel centre against an outer and an inner ellipse, and CopyRect clips a
 * block against both images.
 */
#include "collab/whiteboard/raster.h"

#include <algorithm>
#include <cstdlib>

namespace kx::collab::whiteboard {
namespace {

void Plot(Rgb32Image& image, int x, int y, std::uint32_t colour) {
  if (image.Contains(x, y)) image.At(x, y) = colour;
}

// A disc of the pen's width centred on the point; width 1 is one pixel.
void Stamp(Rgb32Image& image, Point centre, std::uint32_t colour, int width) {
  // Offsets start at -(width/2). Width 3 covers -1..1 and keeps all nine pixels, since the corners
  // lie at distance √2 within radius 1.5. Width 4 covers -2..1 and drops its corners at distance
  // √4.5 beyond radius 2. Widths 1 and 2 are plain squares.
  const int low = -(width / 2);
  const double radius = width / 2.0;
  const double middle = (width - 1) / 2.0;
  for (int dy = 0; dy < width; ++dy) {
    for (int dx = 0; dx < width; ++dx) {
      const double fx = dx - middle;
      const double fy = dy - middle;
      if (width <= 2 || fx * fx + fy * fy <= radius * radius) {
        Plot(image, centre.x + low + dx, centre.y + low + dy, colour);
      }
    }
  }
}

bool InsideEllipse(Rect rect, double px, double py) {
  const double rx = rect.Width() / 2.0;
  const double ry = rect.Height() / 2.0;
  // A rectangle with no width or no height has no inside.
  if (rx <= 0 || ry <= 0) return false;
  const double nx = (px - (rect.left + rx)) / rx;
  const double ny = (py - (rect.top + ry)) / ry;
  return nx * nx + ny * ny <= 1.0;
}

}  // namespace

Rect SpanOf(Point a, Point b) {
  // Both points are included: (3,5) and (1,2) give left 1, top 2, right 4, bottom 6.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

Rect Intersect(Rect a, Rect b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Rectangles that do not overlap all give the same default rectangle.
  if (r.Empty()) return {};
  return r;
}

void DrawLine(Rgb32Image& image, Point a, Point b, std::uint32_t colour, int width) {
  width = std::max(width, 1);
  // Far outside points are clamped first, so a hostile coordinate cannot make a long walk.
  const int limit = std::max(image.width, image.height) + width + 2;
  auto clamp = [limit](int v) { return std::clamp(v, -limit, 2 * limit); };
  int x = clamp(a.x), y = clamp(a.y);
  const int x1 = clamp(b.x), y1 = clamp(b.y);
  const int dx = std::abs(x1 - x), sx = x < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y), sy = y < y1 ? 1 : -1;
  // Error-driven Bresenham for all directions: each step moves x, y or both. The loop ends exactly
  // on the clamped end point, and both ends are stamped.
  int error = dx + dy;
  for (;;) {
    Stamp(image, {x, y}, colour, width);
    if (x == x1 && y == y1) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

void FillRect(Rgb32Image& image, Rect rect, std::uint32_t colour) {
  const Rect r = Intersect(rect, image.Bounds());
  for (int y = r.top; y < r.bottom; ++y) {
    std::fill_n(&image.At(r.left, y), r.Width(), colour);
  }
}

void DrawRectOutline(Rgb32Image& image, Rect rect, std::uint32_t colour, int width) {
  if (rect.Empty()) return;
  width = std::max(width, 1);
  // The four bands lie inside the rectangle and overlap at the corners; a width of half the
  // rectangle's size or more fills it.
  FillRect(image, {rect.left, rect.top, rect.right, rect.top + width}, colour);
  FillRect(image, {rect.left, rect.bottom - width, rect.right, rect.bottom}, colour);
  FillRect(image, {rect.left, rect.top, rect.left + width, rect.bottom}, colour);
  FillRect(image, {rect.right - width, rect.top, rect.right, rect.bottom}, colour);
}

void DrawEllipseOutline(Rgb32Image& image, Rect rect, std::uint32_t colour, int width) {
  if (rect.Empty()) return;
  width = std::max(width, 1);
  // When twice the pen width reaches the ellipse's width or height, the inner rectangle is empty
  // and the whole ellipse is filled.
  const Rect inner{rect.left + width, rect.top + width, rect.right - width, rect.bottom - width};
  const Rect r = Intersect(rect, image.Bounds());
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      // Pixel centres are tested, half a pixel in from the integer corner.
      const double px = x + 0.5, py = y + 0.5;
      if (InsideEllipse(rect, px, py) && (inner.Empty() || !InsideEllipse(inner, px, py))) {
        image.At(x, y) = colour;
      }
    }
  }
}

void CopyRect(Rgb32Image& target, const Rgb32Image& source, Rect from, Point to) {
  Rect r = Intersect(from, source.Bounds());
  // Clip against the target as well, keeping the offset between the two.
  const int shift_x = to.x - from.left, shift_y = to.y - from.top;
  // The target's bounds are expressed in source coordinates: a target column x + shift_x within
  // 0..width means x within -shift_x..width - shift_x. Copying from {10,10,20,20} to (0,0) clips
  // against {10,10,10+target.width,10+target.height}.
  r = Intersect(r, {-shift_x, -shift_y, target.width - shift_x, target.height - shift_y});
  for (int y = r.top; y < r.bottom; ++y) {
    const std::uint32_t* row = source.pixels.data() + static_cast<std::size_t>(y) * source.width;
    std::copy_n(row + r.left, r.Width(), &target.At(r.left + shift_x, y + shift_y));
  }
}

}  // namespace kx::collab::whiteboard
