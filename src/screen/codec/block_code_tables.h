#pragma once
// The block codec's four prefix codes and the weights they are built from. Both ends build the
// same codes from these tables, so they are part of the format (docs/screen-codec.md lists them).
// Built once on first use and immutable afterwards; any thread may read them.

#include <cstdint>
#include <span>

#include "screen/codec/prefix_code.h"

namespace kx::screen {

inline constexpr int kCoefficientSymbols = 9216;  // run x 128 + value; 0 ends a tile
inline constexpr int kByteSymbols = 256;

std::span<const std::uint32_t> CoefficientWeights();
std::span<const std::uint32_t> PaletteWeights();
std::span<const std::uint32_t> ColourDifferenceWeights();
std::span<const std::uint32_t> RefinementWeights();

struct BlockCodes {
  PrefixCode coefficient;
  PrefixCode palette;
  PrefixCode colour_difference;
  PrefixCode refinement;
};

// The codes built from the tables above.
const BlockCodes& Codes();

}  // namespace kx::screen
