/*
 * Tests AntiReplayWindow, which accepts each positive counter once, in any order, within kWidth of
 * the highest one seen.
 */
#include "rpc_server/anti_replay_window.h"

#include <gtest/gtest.h>

namespace kx::rpc_server {
namespace {

TEST(AntiReplayWindow, AcceptsEachCounterOnceInAnyOrderWithinTheWindow) {
  AntiReplayWindow window;
  EXPECT_TRUE(window.Accept(1));
  EXPECT_TRUE(window.Accept(3));
  EXPECT_TRUE(window.Accept(2));  // overtaken by a call on another thread
  EXPECT_FALSE(window.Accept(2));
  EXPECT_FALSE(window.Accept(3));
  EXPECT_FALSE(window.Accept(0));
  EXPECT_FALSE(window.Accept(-5));
}

TEST(AntiReplayWindow, RefusesWhatFellOutOfTheWindow) {
  AntiReplayWindow window;
  EXPECT_TRUE(window.Accept(5));
  // Accepting 5 + kWidth moves the window so that 5 falls out, while 6 is the oldest counter still
  // inside.
  EXPECT_TRUE(window.Accept(5 + AntiReplayWindow::kWidth));
  EXPECT_FALSE(window.Accept(5));
  EXPECT_TRUE(window.Accept(6));  // just inside
  EXPECT_TRUE(window.Accept(1000000));
  EXPECT_FALSE(window.Accept(6));
}

}  // namespace
}  // namespace kx::rpc_server
