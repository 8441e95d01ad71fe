// The update budget and the transfer statistics it is computed from.

#include <gtest/gtest.h>

#include "screen/capture/lineare_regression.h"
#include "screen/capture/statistik_value.h"
#include "screen/capture/ttl_statistics.h"
#include "screen/capture/update_pacing.h"
#include "testing/fake_clock.h"

namespace kx::screen {
namespace {

struct PacingCase {
  const char* name;
  PacingInput in;
  std::size_t budget;
  bool compress;
};

PacingInput In(double throughput, double latency, std::size_t queued = 0) {
  PacingInput in;
  in.throughput = throughput;
  in.base_latency_ms = latency;
  in.queued_bytes = queued;
  return in;
}

template <typename F>
PacingInput With(PacingInput in, F change) {
  change(in);
  return in;
}

class PacingTable : public ::testing::TestWithParam<PacingCase> {};

TEST_P(PacingTable, BudgetAndCompression) {
  const Pacing p = ComputePacing(GetParam().in);
  EXPECT_EQ(p.budget, GetParam().budget);
  EXPECT_EQ(p.compression_allowed, GetParam().compress);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PacingTable,
    ::testing::Values(
        // 50,000 B/s over the 160 ms left after 40 ms latency.
        PacingCase{"throughput_share", In(50000, 40), 8000, true},
        // Latency is clamped to 20..60 ms.
        PacingCase{"latency_low_clamp", In(50000, 0), 9000, true},
        PacingCase{"latency_high_clamp", In(50000, 500), 7000, true},
        // The basis is clamped to 4000..45,000.
        PacingCase{"basis_floor", In(1000, 40), 4000, true},
        PacingCase{"basis_ceiling", In(1000000, 20), 45000, false},
        PacingCase{"queued_subtracted", In(50000, 40, 3000), 5000, true},
        PacingCase{"queued_floor", In(50000, 40, 50000), 1000, true},
        PacingCase{"first_update", With(In(50000, 40, 500), [](auto& i) { i.first_update = true; }),
                   19500, true},
        PacingCase{"voice_cap", With(In(500000, 40), [](auto& i) { i.voice_on = true; }), 6000,
                   false},
        PacingCase{"fixed_rate_not_tcp",
                   With(In(500000, 40),
                        [](auto& i) {
                          i.fixed_rate = true;
                          i.tcp_connection = false;
                        }),
                   6000, true},
        PacingCase{"fixed_rate_on_tcp_ignored",
                   With(In(500000, 40), [](auto& i) { i.fixed_rate = true; }), 45000, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(IdlePause, OnlyIdleExchangesArePaced) {
  EXPECT_EQ(IdlePauseMs(999, 20, 50), 30);
  EXPECT_EQ(IdlePauseMs(999, 70, 50), 0);
  EXPECT_EQ(IdlePauseMs(1000, 20, 50), 0);
}

TEST(StatistikValue, CountsEachValueOnlyWhenTheNextArrives) {
  StatistikValue v;
  v.Add(5);
  EXPECT_EQ(v.count(), 0);
  v.Add(1);
  v.Add(9);
  EXPECT_EQ(v.count(), 2);
  EXPECT_EQ(v.total(), 6);
  EXPECT_EQ(v.minimum(), 1);
  EXPECT_EQ(v.maximum(), 5);
  EXPECT_EQ(v.ToString(), "min: 1 max: 5 avg: 3 sum: 6");
}

TEST(LineareRegression, FitsALineOnePointBehind) {
  LineareRegression r;
  // y = 30 + 0.01 x; the last point is still pending.
  for (double x : {1000.0, 5000.0, 20000.0, 40000.0}) r.Add(x, 30 + 0.01 * x);
  r.Add(1e9, 0);
  EXPECT_EQ(r.count(), 4);
  EXPECT_NEAR(r.slope(), 0.01, 1e-9);
  EXPECT_NEAR(r.intercept(), 30, 1e-6);
}

TEST(LineareRegression, EqualBytesLeaveAFlatLineInsteadOfDividingByZero) {
  LineareRegression r;
  for (double y : {40.0, 60.0, 50.0}) r.Add(1000, y);
  r.Add(0, 0);
  EXPECT_EQ(r.slope(), 0);
  EXPECT_DOUBLE_EQ(r.intercept(), 50);
}

TEST(TTLStatistics, RoundTripsFeedTheThroughput) {
  kx::testing::FakeClock clock;
  TTLStatistics stats(clock);
  EXPECT_EQ(stats.Throughput(), 1000000);  // no line yet
  // Each round trip: 20 ms plus 1 ms per 100 bytes, i.e. 100,000 bytes per second.
  for (std::size_t bytes : {1000u, 5000u, 10000u, 20000u, 30000u}) {
    stats.Sent(bytes - 100);
    clock.Advance(std::chrono::milliseconds(20 + bytes / 100));
    stats.Received(100);
    EXPECT_EQ(stats.last_round_trip_bytes(), bytes);
  }
  EXPECT_NEAR(stats.Throughput(), 100000, 1);
  EXPECT_NEAR(stats.BaseLatencyMs(), 20, 1e-6);
}

}  // namespace
}  // namespace kx::screen
