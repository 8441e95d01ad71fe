#pragma once
// The real clocks: CLOCK_MONOTONIC for the steady count and the system time in the process's
// local time zone for the date-time. The object has no state; one instance serves all threads.

#include "platform/clock.h"

namespace kx::platform {

class SystemClock final : public Clock {
 public:
  std::int64_t MonotonicMs() const override;

  // The zone is the one the C library loaded for the process (TZ or /etc/localtime); a change
  // of TZ takes effect after tzset().
  double Now() const override;
};

}  // namespace kx::platform
