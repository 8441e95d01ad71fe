#include "platform/system_clock.h"

#include <time.h>

#include <cerrno>
#include <system_error>

#include "platform/date_time.h"

namespace kx::platform {
namespace {

std::int64_t ReadMs(clockid_t id, const char* what) {
  timespec ts{};
  if (clock_gettime(id, &ts) != 0) {
    throw std::system_error(errno, std::system_category(), what);
  }
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

}  // namespace

std::int64_t SystemClock::MonotonicMs() const {
  return ReadMs(CLOCK_MONOTONIC, "reading CLOCK_MONOTONIC");
}

double SystemClock::Now() const {
  // The present always lies within the years a date-time value can hold.
  return LocalDateTimeFromUnixMs(ReadMs(CLOCK_REALTIME, "reading CLOCK_REALTIME")).value();
}

}  // namespace kx::platform
