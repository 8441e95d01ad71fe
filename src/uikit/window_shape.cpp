/*
 * Builds a window shape from one atlas image by scanning each row for runs of pixels that differ
 * from the outside colour. The size comes from the atlas' Measure, so an image it measures as
 * empty gives no runs and no first or last point.
 */
#include "uikit/window_shape.h"

#include "uikit/skin_colours.h"

namespace kx::uikit {

WindowShape ShapeFromImage(const SkinAtlas& atlas, Point anchor) {
  WindowShape shape;
  const ImageSize size = atlas.Measure(anchor);
  const std::uint32_t outside = OutsideColour(atlas).Packed();
  const SkinBitmap& pixels = atlas.Pixels();
  for (int y = 0; y < size.height; ++y) {
    int x = 0;
    while (x < size.width) {
      if (pixels.At(anchor.x + x, anchor.y + y) == outside) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < size.width && pixels.At(anchor.x + x, anchor.y + y) != outside) ++x;
      // The rectangle's right edge x is one past the run's last pixel, and it spans a single row.
      shape.runs.push_back({start, y, x, y + 1});
      if (!shape.first) shape.first = Point{start, y};
      // Ends up as the last pixel of the last run found in row order.
      shape.last = Point{x - 1, y};
    }
  }
  return shape;
}

}  // namespace kx::uikit
