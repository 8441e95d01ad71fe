#include "screen/capture/update_pacing.h"

#include <algorithm>

namespace kx::screen {
namespace {

constexpr double kCycleMs = 200;
constexpr double kFixedRateBasis = 6000;
constexpr double kVoiceBasis = 6000;
constexpr double kMinBasis = 4000;
constexpr double kMaxBasis = 45000;
constexpr double kFirstUpdateBasis = 20000;
constexpr std::size_t kMinBudget = 1000;
constexpr double kCompressBelow = 100000;
constexpr std::size_t kIdleBytes = 1000;

std::size_t LessQueued(double basis, std::size_t queued) {
  const auto b = static_cast<std::size_t>(basis);
  return b > queued + kMinBudget ? b - queued : kMinBudget;
}

}  // namespace

Pacing ComputePacing(const PacingInput& in) {
  Pacing out;
  const bool fixed = in.fixed_rate && !in.tcp_connection;
  double basis = kFixedRateBasis;
  if (!fixed) {
    const double latency = std::clamp(in.base_latency_ms, 20.0, 60.0);
    basis = std::max(in.throughput, 0.0) * (kCycleMs - latency) / 1000.0;
    if (in.voice_on && basis > kVoiceBasis) basis = kVoiceBasis;
    basis = std::clamp(basis, kMinBasis, kMaxBasis);
  }
  out.budget = LessQueued(in.first_update ? kFirstUpdateBasis : basis, in.queued_bytes);
  out.compression_allowed = fixed || in.throughput < kCompressBelow;
  return out;
}

std::int64_t IdlePauseMs(std::size_t bytes, std::int64_t round_trip_ms, std::int64_t interval_ms) {
  if (bytes >= kIdleBytes) return 0;
  return std::max<std::int64_t>(interval_ms - round_trip_ms, 0);
}

}  // namespace kx::screen
