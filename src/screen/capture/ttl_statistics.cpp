/*
 * Times round trips. Sent stamps the send time and starts the byte count. Received adds the
 * answer's bytes and feeds total bytes against elapsed milliseconds into the regression, whose
 * slope is milliseconds per byte.
 */
#include "screen/capture/ttl_statistics.h"

namespace kx::screen {

void TTLStatistics::Sent(std::size_t bytes) {
  last_send_ms_ = clock_.MonotonicMs();
  current_bytes_ = bytes;
}

void TTLStatistics::Received(std::size_t bytes) {
  current_bytes_ += bytes;
  last_bytes_ = current_bytes_;
  last_ms_ = clock_.MonotonicMs() - last_send_ms_;
  regression_.Add(static_cast<double>(last_bytes_), static_cast<double>(last_ms_));
  current_bytes_ = 0;
}

double TTLStatistics::Throughput() const {
  const double slope = regression_.slope();
  // Example: a slope of 0.01 ms per byte gives 100,000 bytes per second.
  return slope < 0.001 ? 1000000.0 : 1000.0 / slope;
}

}  // namespace kx::screen
