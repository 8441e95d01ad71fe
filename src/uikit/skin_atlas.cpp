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

SkinAtlas::SkinAtlas(const SkinBitmap& sheet)
    : delimiter_(DelimiterOf(sheet)),
      atlas_(kAtlasWidth, std::max(kAtlasMinHeight, sheet.height), DelimiterOf(sheet)) {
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

}  // namespace kx::uikit
