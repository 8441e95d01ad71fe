#pragma once
// The laser pointer's spot: a 32x32 weight mask, bright in the middle and fading to nothing at
// radius 16, blended in the user's colour over what lies below. The mask is computed once per
// program run.

#include <array>
#include <cstdint>

#include "collab/whiteboard/rgb32_image.h"

namespace kx::collab::whiteboard {

inline constexpr int kLaserSpotSize = 32;

using LaserMask = std::array<std::uint8_t, kLaserSpotSize * kLaserSpotSize>;

// Weight of pixel (x, y) at index y * 32 + x, 0..254.
const LaserMask& LaserSpotMask();

// Blends the spot with its centre at the point (its square starts 16 pixels up and left).
void BlendLaserSpot(Rgb32Image& image, Point centre, std::uint32_t colour);
// The same on an overlay whose top byte is the opacity: over an opaque pixel the spot is
// blended in, over a clear one it becomes the colour with the spot's weight as its opacity.
void StampLaserSpot(Rgb32Image& overlay, Point centre, std::uint32_t colour);

}  // namespace kx::collab::whiteboard
