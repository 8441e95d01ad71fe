/*
 * Tests that RpcSessionTable caps pending sign-ins per source address while other addresses can
 * still open sessions, and that it frees slots on completion or expiry, using a fake clock and a
 * fake random source.
 */
#include "rpc_server/rpc_session_table.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_clock.h"
#include "platform/testing/fake_random.h"

namespace kx::rpc_server {
namespace {

struct NoState {};

TEST(RpcSessionTable, OneAddressHoldsOnlyItsShareOfPendingSignIns) {
  testing::FakeClock clock;
  testing::FakeRandom random{3};
  RpcSessionLimits limits;
  limits.max_pending_per_source = 4;
  RpcSessionTable<NoState> table(clock, random, limits);

  std::vector<std::int32_t> flood;
  for (int i = 0; i < 4; ++i) flood.push_back(table.Open("k1", "10.0.0.9").value());
  // The fifth sign-in from that address is refused.
  EXPECT_FALSE(table.Open("k1", "10.0.0.9"));
  // Everyone else still signs in.
  const auto real = table.Open("mine", "10.0.0.1");
  ASSERT_TRUE(real);
  EXPECT_TRUE(table.IsPending(*real));
  EXPECT_TRUE(table.Complete(*real, "mine", "key"));
  EXPECT_FALSE(table.IsPending(*real));
  EXPECT_FALSE(table.IsPending(12345));

  // A completed or expired pending session gives its slot back.
  EXPECT_TRUE(table.Complete(flood[0], "k1", "key"));
  EXPECT_TRUE(table.Open("k1", "10.0.0.9"));
  EXPECT_FALSE(table.Open("k1", "10.0.0.9"));
  // Past the pending lifetime, the three remaining flood sessions and the one reopened after
  // completion all expire, so all four slots are free again.
  clock.Advance(limits.pending_lifetime + std::chrono::milliseconds(1));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(table.Open("k1", "10.0.0.9")) << i;
}

}  // namespace
}  // namespace kx::rpc_server
