/*
 * Builds the laser spot's weight mask once, on first use, and applies it around a centre point. It
 * writes either straight into an image or into an overlay that carries opacity in its top byte.
 * Both paths share ForSpot, which skips zero weights and pixels outside the image, and Mix, which
 * blends the three low colour bytes.
 */
#include "collab/whiteboard/laser_spot.h"

#include <algorithm>
#include <cmath>

namespace kx::collab::whiteboard {
namespace {

LaserMask ComputeMask() {
  LaserMask mask{};
  constexpr double kRadius = kLaserSpotSize / 2.0;
  for (int y = 0; y < kLaserSpotSize; ++y) {
    for (int x = 0; x < kLaserSpotSize; ++x) {
      // Distance is measured from the pixel's top-left corner, so index (16,16) gets the largest
      // weight. Pixels beyond radius 16 keep weight 0.
      const double d = std::hypot(x - kRadius, y - kRadius);
      if (d > kRadius) continue;
      const double rest = 1.0 - d / kRadius;
      // Weight is (rest³·255/256 + 1/256)·255. The centre gives 255, clamped to 254; d = 8 gives
      // about 32.7, stored as 32; d = 16 gives 0.996, truncated to 0.
      const double weight = (rest * rest * rest * 0.99609375 + 0.00390625) * 255.0;
      mask[y * kLaserSpotSize + x] =
          static_cast<std::uint8_t>(std::clamp(static_cast<int>(weight), 0, 254));
    }
  }
  return mask;
}

std::uint32_t Mix(std::uint32_t below, std::uint32_t colour, std::uint32_t weight) {
  std::uint32_t mixed = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t b = below >> shift & 0xFF, c = colour >> shift & 0xFF;
    // Integer blend per channel: below 0, colour 255 and weight 128 give 0 + 128 = 128. The
    // result's top byte stays 0.
    mixed |= (b * (255 - weight) / 255 + c * weight / 255) << shift;
  }
  return mixed;
}

}  // namespace

const LaserMask& LaserSpotMask() {
  static const LaserMask mask = ComputeMask();
  return mask;
}

namespace {

template <class Apply>
void ForSpot(Rgb32Image& image, Point centre, Apply apply) {
  const LaserMask& mask = LaserSpotMask();
  const int left = centre.x - kLaserSpotSize / 2, top = centre.y - kLaserSpotSize / 2;
  for (int y = 0; y < kLaserSpotSize; ++y) {
    for (int x = 0; x < kLaserSpotSize; ++x) {
      const std::uint8_t weight = mask[y * kLaserSpotSize + x];
      if (weight != 0 && image.Contains(left + x, top + y))
        apply(image.At(left + x, top + y), weight);
    }
  }
}

}  // namespace

void StampLaserSpot(Rgb32Image& overlay, Point centre, std::uint32_t colour) {
  ForSpot(overlay, centre, [colour](std::uint32_t& pixel, std::uint32_t weight) {
    const std::uint32_t opacity = pixel >> 24;
    if (opacity == 0) {
      // A clear pixel has no colour to blend with, so it takes the spot's colour with the weight
      // as opacity. A covered pixel keeps the higher of the two opacities.
      pixel = (colour & 0xFFFFFF) | weight << 24;
    } else {
      pixel = Mix(pixel & 0xFFFFFF, colour, weight) | std::max(opacity, weight) << 24;
    }
  });
}

void BlendLaserSpot(Rgb32Image& image, Point centre, std::uint32_t colour) {
  ForSpot(image, centre, [colour](std::uint32_t& pixel, std::uint32_t weight) {
    pixel = Mix(pixel, colour, weight);
  });
}

}  // namespace kx::collab::whiteboard
