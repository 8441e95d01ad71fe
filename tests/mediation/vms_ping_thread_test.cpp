// The ping thread: it pings after each interval, never faster than once a "second", takes a new
// interval from the ping, and stops at once even in the middle of a long wait.

#include "mediation/protocol/vms_ping_thread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace kx::mediation {
namespace {

using namespace std::chrono_literals;

TEST(VMSPingThreadTest, PingsRepeatedlyAndTakesTheNewInterval) {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::int32_t> intervals;
  TVMSPingThread thread(
      [&](TVMSPingThread& self) {
        std::lock_guard lock(mutex);
        intervals.push_back(self.Interval());
        self.SetInterval(intervals.size() == 1 ? 0 : 2);
        changed.notify_all();
      },
      0, 1ms);
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return intervals.size() >= 3; });
  }
  thread.Stop();
  // 0 from the start and 0 from the ping both count as one second.
  EXPECT_EQ(intervals[0], 1);
  EXPECT_EQ(intervals[1], 1);
  EXPECT_EQ(intervals[2], 2);
}

TEST(VMSPingThreadTest, StoppingDoesNotWaitOutTheInterval) {
  int pings = 0;
  // A wait of a million seconds: were it waited out, the test would never end.
  TVMSPingThread thread([&](TVMSPingThread&) { ++pings; }, 1000000);
  thread.Stop();
  thread.Stop();
  EXPECT_EQ(pings, 0);
}

}  // namespace
}  // namespace kx::mediation
