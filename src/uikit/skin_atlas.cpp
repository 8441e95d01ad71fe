/*
 * Builds the skin atlas from a sheet and answers pixel, size and transparency queries on it.
 * AddComposedImage places images right of the sheet, tracking the next free anchor and the current
 * row's height.
 */
#include "uikit/skin_atlas.h"

#include <algorithm>

namespace kx::uikit {
namespace {

std::uint32_t DelimiterOf(const SkinBitmap& sheet) {
  return sheet.Inside(kDelimiterPixel.x, kDelimiterPixel.y)
             ? sheet.At(kDelimiterPixel.x, kDelimiterPixel.y)
             : kDefaultDelimiterColour;
}

}  // namespace

// Members initialise in declaration order, so composed_left_ is set before next_composed_ uses it.
// The atlas is at least as high as the sheet, so every sheet row fits.
SkinAtlas::SkinAtlas(const SkinBitmap& sheet)
    : delimiter_(DelimiterOf(sheet)),
      atlas_(kAtlasWidth, std::max(kAtlasMinHeight, sheet.height), DelimiterOf(sheet)),
      composed_left_(std::min(sheet.width, kAtlasWidth) + 1),
      next_composed_{composed_left_, 0} {
  const int copy_width = std::min(sheet.width, kAtlasWidth);
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < copy_width; ++x) atlas_.Set(x, y, sheet.At(x, y));
  }
}

std::optional<std::uint32_t> SkinAtlas::PixelAt(Point point) const {
  if (!atlas_.Inside(point.x, point.y)) return std::nullopt;
  return atlas_.At(point.x, point.y);
}

ImageSize SkinAtlas::Measure(Point anchor) const {
  if (!atlas_.Inside(anchor.x, anchor.y) || atlas_.At(anchor.x, anchor.y) == delimiter_) return {};
  int x = anchor.x;
  while (x < atlas_.width && atlas_.At(x, anchor.y) != delimiter_) ++x;
  int y = anchor.y;
  while (y < atlas_.height && atlas_.At(anchor.x, y) != delimiter_) ++y;
  return {x - anchor.x, y - anchor.y};
}

std::optional<std::uint32_t> SkinAtlas::TransparentColour(Point anchor) const {
  if (Measure(anchor).Absent()) return std::nullopt;
  return atlas_.At(anchor.x, anchor.y);
}

std::optional<Point> SkinAtlas::AddComposedImage(const SkinBitmap& image) {
  if (image.width <= 0 || image.height <= 0) return std::nullopt;
  // Refuses an image wider than the whole free area, where wrapping could never help. For example,
  // a 600-wide sheet leaves 584 columns from x 601, while a sheet 1185 or more wide leaves a
  // negative width and every image is refused.
  if (image.width + 1 > kAtlasWidth - composed_left_) return std::nullopt;
  if (next_composed_.x + image.width + 1 > kAtlasWidth) {
    // A new row starts one pixel below the tallest image of the current row.
    next_composed_ = {composed_left_, next_composed_.y + composed_row_height_ + 1};
    composed_row_height_ = 0;
  }
  if (next_composed_.y + image.height + 1 > atlas_.height) return std::nullopt;
  const Point anchor = next_composed_;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) atlas_.Set(anchor.x + x, anchor.y + y, image.At(x, y));
  }
  next_composed_.x += image.width + 1;
  composed_row_height_ = std::max(composed_row_height_, image.height);
  return anchor;
}

}  // namespace kx::uikit
