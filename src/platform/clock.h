#pragma once
// The two clocks the program reads. Code that needs time takes one of these interfaces in its
// constructor, so tests pass a fake clock and never sleep. The program creates one SystemClock
// at start and hands it down.

#include <cstdint>

namespace kx::platform {

// A steady count of milliseconds for deadlines and intervals. It never goes backwards and does
// not follow changes of the system time; its zero point has no meaning. Implementations must be
// safe to read from any thread.
class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual std::int64_t MonotonicMs() const = 0;
};

// The local date and time as the program stores and shows it: days since 1899-12-30 00:00 with
// the time of day as the fraction (see date_time.h for the conversions). It follows changes of
// the system time and of the time zone, so it is never used for deadlines. Implementations must
// be safe to read from any thread.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual double Now() const = 0;
};

// Both clocks in one object, for the places that need both.
class Clock : public MonotonicClock, public WallClock {};

}  // namespace kx::platform
