#pragma once
// The size budget of the next screen update and whether it may be compressed, from the transfer
// measurements, and the pause that keeps idle exchanges from spinning. Pure functions.
//
// With latency L = base latency clamped to 20..60 ms, the budget basis is what the line carries
// in the rest of a 200 ms cycle: throughput x (200 - L) / 1000 bytes, capped at 6000 while voice
// is on and clamped to 4000..45,000. A fixed-rate session on a non-TCP connection uses 6000. The
// budget is the basis less the bytes already queued for other records, at least 1000; the first
// update after sharing starts gets 20,000 less the queued bytes instead.

#include <cstddef>
#include <cstdint>

namespace kx::screen {

struct PacingInput {
  double throughput = 1000000;   // bytes per second (TTLStatistics::Throughput)
  double base_latency_ms = 0;    // TTLStatistics::BaseLatencyMs
  std::size_t queued_bytes = 0;  // other records waiting in this cycle
  bool first_update = false;
  bool fixed_rate = false;     // the session's fixed-rate switch ...
  bool tcp_connection = true;  // ... applies only when the connection is not plain TCP
  bool voice_on = false;
};

struct Pacing {
  std::size_t budget = 0;
  bool compression_allowed = false;
};

Pacing ComputePacing(const PacingInput& in);

// Milliseconds to pause after a round trip of `bytes` that took `round_trip_ms`, so that idle
// exchanges (under 1000 bytes) run no faster than `interval_ms` apart; 0 otherwise.
std::int64_t IdlePauseMs(std::size_t bytes, std::int64_t round_trip_ms, std::int64_t interval_ms);

}  // namespace kx::screen
