#pragma once
// TTLStatistics: transfer measurements of the screen exchange, which set the size budget of each
// update (see update_pacing.h). Sent() is called before each record goes out, Received() when the
// peer's answer arrives; each answer closes a round trip whose bytes and milliseconds feed the
// regression. Time comes from the clock given to the constructor. Not thread-safe; the session's
// thread owns it.

#include <cstddef>
#include <cstdint>

#include "platform/clock.h"
#include "screen/capture/lineare_regression.h"

namespace kx::screen {

class TTLStatistics {
 public:
  explicit TTLStatistics(const platform::MonotonicClock& clock) : clock_(clock) {}

  void Sent(std::size_t bytes);
  void Received(std::size_t bytes);

  // Bytes per second: 1000 / slope, or 1,000,000 while the slope is below 0.001 ms per byte.
  double Throughput() const;
  // The regression's intercept in milliseconds.
  double BaseLatencyMs() const { return regression_.intercept(); }

  // The last closed round trip.
  std::size_t last_round_trip_bytes() const { return last_bytes_; }
  std::int64_t last_round_trip_ms() const { return last_ms_; }

 private:
  const platform::MonotonicClock& clock_;
  LineareRegression regression_;
  std::int64_t last_send_ms_ = 0;
  std::size_t current_bytes_ = 0;
  std::size_t last_bytes_ = 0;
  std::int64_t last_ms_ = 0;
};

}  // namespace kx::screen
