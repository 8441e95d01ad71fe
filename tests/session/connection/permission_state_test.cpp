/*
 * Checks how PermissionState builds its own permission word from three flags and how it takes in
 * the peer's word, including the peer asking to block input, the second blocking bit and its echo,
 * and a direct block-input request. It also checks, from a table, when the file transfer feature
 * counts as active. Each test starts from a fresh default state, so the order of calls inside a
 * test is the sequence being checked.
 */
#include "session/connection/permission_state.h"

#include <gtest/gtest.h>

#include "session/connection/feature_bits.h"

namespace kx::session::connection {
namespace {

using P = PermissionState;

// The three flags only give bits together: true,false,false and false,true,true both yield zero,
// while all three yield kGrantsControl with kCanBlock.
TEST(PermissionStateTest, OwnWordCombinesGrantWhiteboardAndBlocking) {
  PermissionState state;
  EXPECT_EQ(state.OwnWord(true, true, true), P::kGrantsControl | P::kCanBlock);
  EXPECT_EQ(state.OwnWord(true, false, false), 0u);
  EXPECT_EQ(state.OwnWord(false, true, true), 0u);
}

// TakePeerWord returns true in each step here where the state it keeps changes, and false where
// the second argument keeps a request from having any effect.
TEST(PermissionStateTest, PeerRequestBlocksAndFreesOwnInputOnlyWhenPossible) {
  PermissionState state;
  EXPECT_FALSE(state.TakePeerWord(P::kRequestBlock, false));
  EXPECT_FALSE(state.InputBlocked());
  EXPECT_TRUE(state.TakePeerWord(P::kRequestBlock, true));
  EXPECT_TRUE(state.InputBlocked());
  // With input blocked, the own word carries kInputBlocked even when the first flag is false and
  // no grant bit is set.
  EXPECT_EQ(state.OwnWord(false, true, true) & P::kInputBlocked, P::kInputBlocked);
  // Clearing the request frees the input again.
  EXPECT_TRUE(state.TakePeerWord(0, true));
  EXPECT_FALSE(state.InputBlocked());
}

TEST(PermissionStateTest, BlockedPeerThatCouldBlockIsAskedToStayBlocked) {
  PermissionState state;
  state.TakePeerWord(P::kCanBlock, false);  // the peer can block, not blocked yet
  EXPECT_TRUE(state.TakePeerWord(P::kInputBlocked | P::kCanBlock, false));
  // A peer that had announced kCanBlock and then reports itself blocked is answered by
  // RequestBlock returning true and PeerBlocked turning on.
  EXPECT_TRUE(state.RequestBlock());
  EXPECT_TRUE(state.PeerBlocked());
}

TEST(PermissionStateTest, SecondBlockingFollowsPeerOnlyWhileBlockedAndIsEchoedBack) {
  PermissionState state;
  // kEchoSecond alone, without kRequestBlock, leaves second blocking off and reports no change.
  EXPECT_FALSE(state.TakePeerWord(P::kEchoSecond, true));
  EXPECT_FALSE(state.SecondBlocking());
  EXPECT_TRUE(state.TakePeerWord(P::kEchoSecond | P::kRequestBlock, true));
  EXPECT_TRUE(state.SecondBlocking());
  EXPECT_TRUE(state.TakePeerWord(P::kSecondBlocking, true));
  EXPECT_FALSE(state.SecondBlocking());
  // After second blocking ends, the own word holds kEchoSecond and no other bit; kInputBlocked is
  // absent because the last peer word carried no block request.
  EXPECT_EQ(state.OwnWord(false, true, false), P::kEchoSecond);
}

TEST(PermissionStateTest, BlockInputNeedsShowingAndAbility) {
  PermissionState state;
  EXPECT_FALSE(state.TakeBlockInput(1, false, true));
  EXPECT_FALSE(state.TakeBlockInput(1, true, false));
  EXPECT_TRUE(state.TakeBlockInput(1, true, true));
  // Turning the block off again counts as a change, so a zero value still returns true once it was
  // on.
  EXPECT_TRUE(state.TakeBlockInput(0, true, true));
}

TEST(FeatureBitsTest, FileTransferNeedsAPairAndTheMatchingGrant) {
  struct Case {
    FeatureContext context;
    bool active;
  };
  const Case cases[] = {
      {{8, 1, true, false, true, false}, true},    // watcher pair with the peer's grant
      {{8, 1, true, false, false, false}, false},  // no grant from the peer
      {{4, 2, false, false, true, false}, false},  // watcher pair but no view
      {{2, 4, false, true, false, true}, true},    // shower pair, own grant
      {{1, 8, false, true, false, false}, false},  // shower pair without own grant
      {{1, 4, true, true, true, true}, false},     // no pair
  };
  // The failure message prints own and peer, so a failing row of the table can be found by its
  // pair of values.
  for (const Case& c : cases) {
    EXPECT_EQ(FileTransferFeatureActive(c.context), c.active)
        << c.context.own << "/" << c.context.peer;
  }
}

}  // namespace
}  // namespace kx::session::connection
