#pragma once
// The shape of a window cut from an image (the pointing arrows, the panel): row by row, the runs
// of pixels whose colour differs from the skin's outside colour. The image is measured as usual,
// so an absent image gives an empty shape.

#include <optional>
#include <vector>

#include "uikit/rect.h"
#include "uikit/skin_atlas.h"

namespace kx::uikit {

struct WindowShape {
  std::vector<Rect> runs;      // one pixel high each, relative to the image's top-left pixel
  std::optional<Point> first;  // the first and the last shape pixel in row order
  std::optional<Point> last;
};

WindowShape ShapeFromImage(const SkinAtlas& atlas, Point anchor);

}  // namespace kx::uikit
