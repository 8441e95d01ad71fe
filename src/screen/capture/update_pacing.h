#pragma once
// The size basis of the screen updates and whether they may be compressed, from the measured
// line. Pure function.
//
// With latency L = base latency clamped to 20..60 ms, the basis is what the line carries in the
// rest of a 200 ms cycle: throughput x (200 - L) / 1000 bytes, capped at 6000 while voice is on
// and clamped to 4000..45,000. A fixed-rate session on a non-TCP connection uses 6000. The peer
// exchange takes the bytes already queued for other records of a cycle off the basis.

#include <cstddef>
#include <cstdint>

namespace kx::screen {

struct PacingInput {
  double throughput = 1000000;  // bytes per second, from the session's statistics
  double base_latency_ms = 0;
  bool fixed_rate = false;     // the session's fixed-rate switch ...
  bool tcp_connection = true;  // ... applies only when the connection is not plain TCP
  bool voice_on = false;
};

struct Pacing {
  std::size_t budget = 0;
  bool compression_allowed = false;
};

// The budget of the result is the basis.
Pacing ComputePacing(const PacingInput& in);

}  // namespace kx::screen
