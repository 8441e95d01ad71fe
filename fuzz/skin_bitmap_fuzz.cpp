// The skin sheet is a bitmap file named by a setting. A file that decodes is also made into an
// atlas, composed into it once more, and measured at the places the reference pixels sit, so
// that the clamping rules run on sheets of every size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "uikit/skin_atlas.h"
#include "uikit/skin_bitmap_reader.h"
#include "uikit/skin_colours.h"
#include "uikit/window_shape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kx::uikit::SkinBitmapReadResult result = kx::uikit::ReadSkinBitmap(std::span(data, size));
  if (result.error != kx::uikit::SkinBitmapError::kNone) return 0;
  const kx::uikit::SkinBitmap& sheet = result.bitmap;
  if (sheet.width < 1 || sheet.height < 1 ||
      sheet.pixels.size() != static_cast<std::size_t>(sheet.width) * sheet.height) {
    std::abort();
  }
  kx::uikit::SkinAtlas atlas(sheet);
  if (const auto anchor = atlas.AddComposedImage(sheet)) {
    if (atlas.Measure(*anchor).width > sheet.width) std::abort();
  }
  for (const kx::uikit::Point anchor : {kx::uikit::Point{0, 0},
                                        {556, 5},
                                        {407, 92},
                                        {sheet.width - 1, sheet.height - 1},
                                        {1184, 411}}) {
    const kx::uikit::ImageSize image = atlas.Measure(anchor);
    if (image.width < 0 || anchor.x + image.width > kx::uikit::kAtlasWidth) std::abort();
    kx::uikit::ShapeFromImage(atlas, anchor);
  }
  for (int n = 0; n < kx::uikit::kSkinColourCount; ++n) kx::uikit::SkinColour(atlas, n);
  kx::uikit::MetalColour(atlas);
  return 0;
}
