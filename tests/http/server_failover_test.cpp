/*
 * Checks ServerFailover. While its switch returns true, it counts failures to reach the server and
 * prefixes host names with "h<N>.", where N is the count. The count wraps back to 0 after 98, and
 * numeric addresses are never prefixed. The counting must not lose increments between threads.
 */
#include "http/server_failover.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "http/error_numbers.h"

namespace kx::http {
namespace {

class ServerFailoverTest : public ::testing::Test {
 protected:
  void Fail(int times) {
    for (int i = 0; i < times; ++i) failover_.NoteStatus(kErrorCannotConnect);
  }

  std::atomic<bool> enabled_{true};
  // The switch reads an atomic, so a test can turn failover on and off between calls; enabled_ is
  // declared first and so is initialised before failover_ is built.
  ServerFailover failover_{[this] { return enabled_.load(); }};
};

TEST_F(ServerFailoverTest, PrefixesHostNamesButNeverAddresses) {
  Fail(3);
  const struct {
    const char* host;
    const char* expected;
  } cases[] = {
      {"kx.example.com", "h3.kx.example.com"},
      {"localhost", "h3.localhost"},
      {"127.0.0.1", "127.0.0.1"},
      {"10.1", "10.1"},
      {"[::1]", "[::1]"},
      {"fe80::1", "fe80::1"},
      {"[2001:db8::7]", "[2001:db8::7]"},
  };
  // Dotted IPv4 addresses, including the short form "10.1", and both bracketed and bare IPv6
  // addresses are left unchanged.
  for (const auto& c : cases) EXPECT_EQ(failover_.Apply(c.host), c.expected) << c.host;
}

TEST_F(ServerFailoverTest, CountsOnlyUnreachableServers) {
  // HTTP statuses and error numbers other than time-out, name not resolved and cannot connect do
  // not advance the counter.
  for (int status : {200, 204, 404, 407, 12005, 12017, 12152}) failover_.NoteStatus(status);
  EXPECT_EQ(failover_.Counter(), 0);
  for (int status : {kErrorTimeout, kErrorNameNotResolved, kErrorCannotConnect}) {
    failover_.NoteStatus(status);
  }
  EXPECT_EQ(failover_.Counter(), 3);
}

TEST_F(ServerFailoverTest, SwitchedOffNeitherCountsNorPrefixes) {
  Fail(2);
  enabled_ = false;
  Fail(5);
  // Failures are not counted while the switch is off, and the count of 2 from before is kept and
  // used again once the switch is back on.
  EXPECT_EQ(failover_.Counter(), 2);
  EXPECT_EQ(failover_.Apply("kx.example.com"), "kx.example.com");
  enabled_ = true;
  EXPECT_EQ(failover_.Apply("kx.example.com"), "h2.kx.example.com");
}

TEST_F(ServerFailoverTest, WrapsFrom98BackToTheHostItself) {
  Fail(98);
  EXPECT_EQ(failover_.Apply("kx.example.com"), "h98.kx.example.com");
  Fail(1);
  // The 99th failure wraps the counter to 0, so requests go to the unprefixed host again.
  EXPECT_EQ(failover_.Counter(), 0);
  EXPECT_EQ(failover_.Apply("kx.example.com"), "kx.example.com");
}

TEST_F(ServerFailoverTest, NoFailureIsLostBetweenThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back([this] { Fail(50); });
  for (auto& thread : threads) thread.join();
  // 200 failures wrap past 98 twice and leave 200 % 99 = 2, which matches only if every increment
  // was counted.
  EXPECT_EQ(failover_.Counter(), 200 % 99);
}

TEST(ServerFailoverWithoutSwitchTest, NullSwitchCountsAsOff) {
  ServerFailover failover(nullptr);
  failover.NoteStatus(kErrorTimeout);
  EXPECT_EQ(failover.Counter(), 0);
}

}  // namespace
}  // namespace kx::http
