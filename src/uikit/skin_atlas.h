#pragma once
// The atlas every skinned control paints from: 1185 pixels wide and max(412, sheet height) high,
// filled with the delimiter colour, with the skin sheet at its top-left corner. Images composed
// at start-up go into the free area right of the sheet.
//
// An image is found by its anchor, the atlas position of its top-left pixel. It reaches from the
// anchor to the right and downwards up to (not including) the first pixel of the delimiter colour
// or the atlas's edge. An anchor on the delimiter colour, or outside the atlas, is an absent image
// (0 x 0); so is every image of a sheet too small to hold it, because the atlas around a sheet is
// delimiter colour. No rule here reads outside the atlas.
//
// The delimiter colour is the sheet's pixel at (556, 5); a sheet too small to have that pixel uses
// pure green. A sheet wider than the atlas is cut at the atlas's right edge.

#include <cstdint>
#include <optional>

#include "uikit/rect.h"
#include "uikit/skin_bitmap.h"

namespace kx::uikit {

inline constexpr int kAtlasWidth = 1185;
inline constexpr int kAtlasMinHeight = 412;
inline constexpr Point kDelimiterPixel{556, 5};
inline constexpr std::uint32_t kDefaultDelimiterColour = 0x00FF00;

struct ImageSize {
  int width = 0;
  int height = 0;

  bool Absent() const { return width == 0; }
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

class SkinAtlas {
 public:
  explicit SkinAtlas(const SkinBitmap& sheet);

  const SkinBitmap& Pixels() const { return atlas_; }
  std::uint32_t DelimiterColour() const { return delimiter_; }

  // The pixel at a point, or nothing outside the atlas.
  std::optional<std::uint32_t> PixelAt(Point point) const;

  ImageSize Measure(Point anchor) const;

  // The colour of an image's anchor pixel, which the image treats as transparent; nothing for
  // an absent image.
  std::optional<std::uint32_t> TransparentColour(Point anchor) const;

  // Copies an image composed at start-up into the free area right of the sheet and returns its
  // anchor. Images go in rows from the top, each followed by a one-pixel delimiter gap to its
  // right and below (and the area starts one pixel right of the sheet), so measuring from the
  // anchor gives the image's size as long as the image holds no delimiter-coloured pixel.
  // Nothing when the image is empty or the free area has no room for it.
  std::optional<Point> AddComposedImage(const SkinBitmap& image);

 private:
  std::uint32_t delimiter_;
  SkinBitmap atlas_;
  int composed_left_;  // where every row of composed images starts
  Point next_composed_;
  int composed_row_height_ = 0;
};

}  // namespace kx::uikit
