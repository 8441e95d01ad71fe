/*
 * Refills the bucket lazily on each call, from the time since the previous call, all under one
 * mutex.
 */
#include "relay/log_throttle.h"

#include <algorithm>
#include <string>

namespace kx::relay {

LogThrottle::LogThrottle(const platform::MonotonicClock& clock, Sink sink)
    : clock_(clock), sink_(std::move(sink)), last_ms_(clock.MonotonicMs()) {}

void LogThrottle::operator()(std::string_view line) {
  const std::lock_guard lock(mutex_);
  const std::int64_t now = clock_.MonotonicMs();
  // Each millisecond adds kPerSecond thousandths: from empty, 50 ms later gives 1000, which is one
  // line; the total is capped at kBurst lines.
  tokens_milli_ = std::min(kBurst * 1000, tokens_milli_ + (now - last_ms_) * kPerSecond);
  last_ms_ = now;
  if (tokens_milli_ < 1000) {
    ++suppressed_;
    return;
  }
  tokens_milli_ -= 1000;
  if (suppressed_ > 0) {
    // The suppression notice costs no token.
    sink_(std::to_string(suppressed_) + " log lines suppressed");
    suppressed_ = 0;
  }
  sink_(line.substr(0, kMaxLineChars));
}

}  // namespace kx::relay
