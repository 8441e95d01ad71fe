// The line measurement of a session: the regression through its cycles and the idle pause.

#include "session/sitzung/tl_statistics.h"

#include <gtest/gtest.h>

#include "session/sitzung/lineare_regression.h"

namespace kx::session::sitzung {
namespace {

TEST(tLineareRegression, FitsALineOnePointBehind) {
  tLineareRegression r;
  // y = 30 + 0.01 x; the last point is still pending.
  for (double x : {1000.0, 5000.0, 20000.0, 40000.0}) r.Add(x, 30 + 0.01 * x);
  r.Add(1e9, 0);
  EXPECT_EQ(r.count(), 4);
  EXPECT_NEAR(r.slope(), 0.01, 1e-9);
  EXPECT_NEAR(r.intercept(), 30, 1e-6);
}

TEST(tLineareRegression, EqualBytesLeaveAFlatLineInsteadOfDividingByZero) {
  tLineareRegression r;
  for (double y : {40.0, 60.0, 50.0}) r.Add(1000, y);
  r.Add(0, 0);
  EXPECT_EQ(r.slope(), 0);
  EXPECT_DOUBLE_EQ(r.intercept(), 50);
}

TEST(TTLStatistics, CyclesGiveTheThroughputAndTheBaseLatency) {
  TTLStatistics stats;
  EXPECT_EQ(stats.Throughput(), 1000000);  // no line yet
  stats.PacketReceived(50, 0);             // an opening packet is no point of the line
  // Each cycle: 20 ms plus 1 ms per 100 bytes, i.e. 100,000 bytes per second.
  std::int64_t now = 1000;
  for (std::int64_t bytes : {1000, 5000, 10000, 20000, 30000, 100}) {
    stats.PacketSent(bytes - 100, now);
    now += 20 + bytes / 100;
    stats.PacketReceived(100, now);
    now += 500;  // time between cycles is not part of them
  }
  EXPECT_NEAR(stats.Throughput(), 100000, 1);
  EXPECT_NEAR(stats.BaseLatencyMs(), 20, 1e-6);
}

TEST(TTLStatistics, OnlyIdleCyclesArePausedAndNeverLongerThanASecond) {
  struct Case {
    std::int64_t sent, received, cycle_ms, interval_ms, pause_ms;
  };
  for (const Case& c :
       {Case{400, 599, 20, 50, 30}, Case{400, 600, 20, 50, 0}, Case{400, 100, 70, 50, 0},
        Case{10, 10, 5, 60000, 1000}, Case{10, 10, 5, -1, 0}}) {
    TTLStatistics stats;
    EXPECT_EQ(stats.IdlePauseMs(c.interval_ms), 0) << "before any cycle";
    stats.PacketSent(c.sent, 100);
    stats.PacketReceived(c.received, 100 + c.cycle_ms);
    EXPECT_EQ(stats.IdlePauseMs(c.interval_ms), c.pause_ms)
        << c.sent << "+" << c.received << " bytes in " << c.cycle_ms << " ms";
  }
}

}  // namespace
}  // namespace kx::session::sitzung
