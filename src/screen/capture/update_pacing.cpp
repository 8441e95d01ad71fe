/*
 * Turns the measured line throughput and latency into a byte budget for each screen update, and
 * decides whether the update may be compressed; the result depends only on the input.
 */
#include "screen/capture/update_pacing.h"

#include <algorithm>

namespace kx::screen {
namespace {

constexpr double kCycleMs = 200;
constexpr double kFixedRateBasis = 6000;
constexpr double kVoiceBasis = 6000;
constexpr double kMinBasis = 4000;
constexpr double kMaxBasis = 45000;
constexpr double kCompressBelow = 100000;

}  // namespace

Pacing ComputePacing(const PacingInput& in) {
  Pacing out;
  const bool fixed = in.fixed_rate && !in.tcp_connection;
  double basis = kFixedRateBasis;
  if (!fixed) {
    // Written so that a NaN falls to the low end instead of reaching the integer conversion.
    const double latency = in.base_latency_ms > 20.0 ? std::min(in.base_latency_ms, 60.0) : 20.0;
    const double throughput = in.throughput > 0 ? in.throughput : 0;
    // Example: 100,000 B/s at 40 ms gives 100000 x 160 / 1000 = 16,000 bytes, which is cut to 6000
    // while voice is on.
    basis = throughput * (kCycleMs - latency) / 1000.0;
    if (in.voice_on && basis > kVoiceBasis) basis = kVoiceBasis;
    basis = std::clamp(basis, kMinBasis, kMaxBasis);
  }
  out.budget = static_cast<std::size_t>(basis);
  // Throughput of exactly 100,000 B/s already rules compression out unless the fixed rate applies.
  out.compression_allowed = fixed || in.throughput < kCompressBelow;
  return out;
}

}  // namespace kx::screen
