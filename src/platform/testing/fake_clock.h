#pragma once
// A clock that moves only when a test moves it. Both readings are atomic, so the clock may be
// read from any thread while the test thread sets or advances it; Advance() moves the two
// readings one after the other, not as one step.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/clock.h"

namespace kx::testing {

class FakeClock final : public platform::Clock {
 public:
  // now is a date-time value (platform/date_time.h); the default is 2000-01-01 00:00.
  explicit FakeClock(std::int64_t monotonic_ms = 0, double now = 36526.0);

  std::int64_t MonotonicMs() const override { return monotonic_ms_; }
  double Now() const override { return now_; }

  void SetMonotonicMs(std::int64_t ms) { monotonic_ms_ = ms; }
  void SetNow(double now) { now_ = now; }

  // Lets time pass: the monotonic reading and the date-time both move by delta.
  void Advance(std::chrono::milliseconds delta);

 private:
  std::atomic<std::int64_t> monotonic_ms_;
  std::atomic<double> now_;
};

}  // namespace kx::testing
