/*
 * Keeps a fake monotonic reading and date-time that move together by the same step.
 */
#include "platform/testing/fake_clock.h"

namespace kx::testing {

FakeClock::FakeClock(std::int64_t monotonic_ms, double now)
    : monotonic_ms_(monotonic_ms), now_(now) {}

void FakeClock::Advance(std::chrono::milliseconds delta) {
  constexpr double kMsPerDay = 86'400'000.0;
  monotonic_ms_ += delta.count();
  // The date-time counts days, so 43,200,000 ms adds 0.5.
  now_ += static_cast<double>(delta.count()) / kMsPerDay;
}

}  // namespace kx::testing
