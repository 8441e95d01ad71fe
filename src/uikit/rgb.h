#pragma once
// A colour as the skin sheet and the label markup give it: 8 bits each of red, green and blue.

#include <cstdint>

namespace kx::uikit {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  // The packed form 0xRRGGBB that images hold.
  static constexpr Rgb FromPacked(std::uint32_t packed) {
    return {static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 8),
            static_cast<std::uint8_t>(packed)};
  }
  constexpr std::uint32_t Packed() const {
    return static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 | blue;
  }

  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

}  // namespace kx::uikit
