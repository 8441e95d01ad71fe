/*
 * Checks that LogThrottle passes a burst of kBurst lines, then kPerSecond per second, reports how
 * many it dropped, and cuts long lines to kMaxLineChars.
 */
#include "relay/log_throttle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/fake_clock.h"

namespace kx::relay {
namespace {

TEST(LogThrottle, PassesABurstThenASteadyRateAndCountsWhatItDropped) {
  testing::FakeClock clock;
  std::vector<std::string> lines;
  LogThrottle log(clock, [&lines](std::string_view line) { lines.emplace_back(line); });

  for (int i = 0; i < 1000; ++i) log("junk from: 10.0.0.9:" + std::to_string(i));
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(LogThrottle::kBurst));

  clock.Advance(std::chrono::seconds(1));
  for (int i = 0; i < 1000; ++i) log("again");
  ASSERT_EQ(lines.size(),
            static_cast<std::size_t>(LogThrottle::kBurst + 1 + LogThrottle::kPerSecond));
  // The first line let through after the pause reports the first loop's drops: 1000 minus a kBurst
  // of 100.
  EXPECT_EQ(lines[LogThrottle::kBurst], "900 log lines suppressed");

  // A line made of someone else's bytes is cut.
  clock.Advance(std::chrono::seconds(60));
  log(std::string(5000, 'x'));
  EXPECT_EQ(lines.back().size(), LogThrottle::kMaxLineChars);
}

}  // namespace
}  // namespace kx::relay
