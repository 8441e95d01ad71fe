#include "screen/codec/block_code_tables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kx::screen {
namespace {

std::uint32_t Decay(double start, double factor, int steps) {
  return static_cast<std::uint32_t>(std::lround(start * std::pow(factor, steps)));
}

std::array<std::uint32_t, kCoefficientSymbols> BuildCoefficient() {
  std::array<std::uint32_t, kCoefficientSymbols> w{};
  // A value v of 1-127 stands for v, or v - 128 above 64. Weights fall with the run before the
  // value and with its magnitude; negative values are a little rarer. Runs above 39 never occur.
  for (int run = 0; run <= 39; ++run) {
    const double by_run = run == 0 ? 1.0 : 0.394 * std::pow(0.452, run - 1);
    for (int v = 1; v < 128; ++v) {
      const int magnitude = v <= 64 ? v : 128 - v;
      const double sign = v <= 64 ? 1.0 : 0.9;
      w[static_cast<std::size_t>(run * 128 + v)] = static_cast<std::uint32_t>(
          std::lround(54377.0 * by_run * sign / std::pow(magnitude, 1.6)));
    }
  }
  w[0] = 42696;
  const std::uint32_t run0[] = {54377, 21338, 10872, 6550, 6246};
  for (int v = 1; v <= 5; ++v) w[static_cast<std::size_t>(v)] = run0[v - 1];
  w[128 + 1] = 21438;
  w[256 + 1] = 9689;
  return w;
}

std::array<std::uint32_t, kByteSymbols> BuildPalette() {
  std::array<std::uint32_t, kByteSymbols> w{};
  w[0] = 1334;
  const std::uint32_t runs[] = {21380, 16962, 9188, 6144, 3320, 2778, 2606, 2237};
  for (int n = 1; n <= 8; ++n) w[static_cast<std::size_t>(n)] = runs[n - 1];
  for (int n = 9; n <= 127; ++n) w[static_cast<std::size_t>(n)] = Decay(2237, 0.85, n - 8);
  w[129] = 31150;  // new colour
  w[130] = 82078;  // most recent colour
  w[131] = 15154;
  for (int s = 132; s <= 161; ++s) w[static_cast<std::size_t>(s)] = Decay(15154, 0.8, s - 131);
  w[162] = 3965;  // long run; 128 and 163-255 keep weight 0
  return w;
}

std::array<std::uint32_t, kByteSymbols> BuildColourDifference() {
  std::array<std::uint32_t, kByteSymbols> w{};
  for (int s = 0; s < kByteSymbols; ++s) {
    const int distance = std::min(s, 256 - s);
    w[static_cast<std::size_t>(s)] = Decay(3292, 0.8, std::max(distance - 2, 0));
  }
  w[0] = 10800;
  w[1] = 7484;
  w[2] = 3292;
  w[254] = 3684;
  w[255] = 9583;
  return w;
}

std::array<std::uint32_t, kByteSymbols> BuildRefinement() {
  std::array<std::uint32_t, kByteSymbols> w{};
  const std::uint32_t low[] = {0,     1187,  294247, 548219, 413971, 175356,
                               64224, 51995, 354416, 290006, 246323};
  for (int s = 0; s <= 10; ++s) w[static_cast<std::size_t>(s)] = low[s];
  // Values 11-249: refinement differences, rarer the further they are from 0 (mod 256).
  for (int s = 11; s <= 249; ++s) {
    const int distance = std::min(s, 256 - s);
    w[static_cast<std::size_t>(s)] = Decay(246323, 0.85, std::max(distance - 10, 0));
  }
  return w;  // 250-255 keep weight 0
}

}  // namespace

std::span<const std::uint32_t> CoefficientWeights() {
  static const auto table = BuildCoefficient();
  return table;
}

std::span<const std::uint32_t> PaletteWeights() {
  static const auto table = BuildPalette();
  return table;
}

std::span<const std::uint32_t> ColourDifferenceWeights() {
  static const auto table = BuildColourDifference();
  return table;
}

std::span<const std::uint32_t> RefinementWeights() {
  static const auto table = BuildRefinement();
  return table;
}

const BlockCodes& Codes() {
  static const BlockCodes codes{PrefixCode(CoefficientWeights()), PrefixCode(PaletteWeights()),
                                PrefixCode(ColourDifferenceWeights()),
                                PrefixCode(RefinementWeights())};
  return codes;
}

}  // namespace kx::screen
