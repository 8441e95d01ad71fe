#pragma once
// Rounding of a quotient to the nearest whole number, a half going to the even neighbour: the
// rounding the latency and the jitter buffer's percentiles are defined with.

#include <cstdint>

namespace kx::media::voice {

// numerator >= 0, denominator > 0.
constexpr std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator) {
  const std::int64_t quotient = numerator / denominator;
  const std::int64_t twice_rest = 2 * (numerator % denominator);
  if (twice_rest > denominator || (twice_rest == denominator && quotient % 2 != 0)) {
    return quotient + 1;
  }
  return quotient;
}

}  // namespace kx::media::voice
