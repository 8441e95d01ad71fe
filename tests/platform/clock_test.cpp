#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/date_time.h"
#include "platform/system_clock.h"
#include "platform/testing/fake_clock.h"

namespace kx::platform {
namespace {

using namespace std::chrono_literals;

// std::chrono::steady_clock is CLOCK_MONOTONIC on Linux; a wrong unit would be off by far more
// than the bound.
TEST(SystemClock, MonotonicMsCountsMillisecondsOfTheSteadyClock) {
  const SystemClock clock;
  const auto steady_ms = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  const std::int64_t before = steady_ms();
  const std::int64_t reading = clock.MonotonicMs();
  const std::int64_t after = steady_ms();
  EXPECT_GE(reading, before);
  EXPECT_LE(reading, after);
}

// Now() must be local time: with the zone five hours east of UTC, it reads UTC plus five hours.
TEST(SystemClock, NowIsTheLocalDateTime) {
  const char* saved = getenv("TZ");
  const std::optional<std::string> saved_zone =
      saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
  setenv("TZ", "XST-5", 1);
  tzset();

  const double now = SystemClock().Now();
  const time_t utc_seconds = time(nullptr);
  tm utc{};
  gmtime_r(&utc_seconds, &utc);
  const std::optional<double> utc_value = EncodeDateTime(
      {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, 0});

  if (saved_zone) {
    setenv("TZ", saved_zone->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();

  ASSERT_TRUE(utc_value);
  constexpr double kTwoSeconds = 2.0 / 86'400.0;
  EXPECT_NEAR(now, *utc_value + 5.0 / 24.0, kTwoSeconds);
}

TEST(FakeClock, AdvanceMovesBothReadingsByTheSameTime) {
  kx::testing::FakeClock clock(1000, 36526.0);
  clock.Advance(6h);
  EXPECT_EQ(clock.MonotonicMs(), 1000 + 6 * 3'600'000);
  EXPECT_DOUBLE_EQ(clock.Now(), 36526.25);
  clock.SetMonotonicMs(5);
  clock.SetNow(2.0);
  EXPECT_EQ(clock.MonotonicMs(), 5);
  EXPECT_EQ(clock.Now(), 2.0);
}

}  // namespace
}  // namespace kx::platform
