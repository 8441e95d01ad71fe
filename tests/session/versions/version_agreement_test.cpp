/*
 * Checks which version of a module two programs agree on, given both lists of supported versions
 * and both builds. The newer build's list leads, and on equal builds the peer's list leads; among
 * the common versions, the smallest sum of positions in both lists wins, a tie goes to the smaller
 * position in the leading list, and 0 means no version is agreed.
 */
#include "session/versions/version_agreement.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx::session::versions {
namespace {

// In the smaller-sum case the peer's list leads: version 1 sums 0 + 5 and version 6 sums 1 + 0, so
// 6 wins.
TEST(AgreeVersion, FollowsTheNewerProgramsListWithSmallestPositionSum) {
  constexpr std::int32_t kOwnBuild = 1019;
  const struct {
    const char* why;
    std::vector<std::int32_t> own;
    std::vector<std::int32_t> peer;
    std::int32_t peer_build;
    std::int32_t expected;
  } cases[] = {
      {"only common version, older peer", {2, 1}, {1}, 1000, 1},
      {"only common version, newer peer", {2, 1}, {1}, 2000, 1},
      {"only common version, equal build", {2, 1}, {1}, kOwnBuild, 1},
      {"crossed lists, older peer: own leads, tie to smaller i", {2, 1}, {1, 2}, 1000, 2},
      {"crossed lists, newer peer: peer leads", {2, 1}, {1, 2}, 2000, 1},
      {"crossed lists, equal build: peer leads", {2, 1}, {1, 2}, kOwnBuild, 1},
      {"nothing in common", {2, 1}, {3, 4}, 1000, 0},
      {"empty peer list", {2, 1}, {}, 2000, 0},
      {"unknown module: own list empty", {}, {1, 2}, 2000, 0},
      {"leading peer list stops at its first 0", {2, 1}, {0, 2, 1}, 2000, 0},
      {"smaller sum beats the leader's first choice", {6, 5, 4, 3, 2, 1}, {1, 6}, 2000, 6},
      {"equal sums: smaller leader position wins", {1, 2}, {3, 2, 1}, 2000, 2},
      {"negative peer entries shift positions", {2, 1}, {1, -1, -1, 2}, 1000, 1},
      {"first occurrence in the follower counts", {2, 1}, {1, 5, 2, 1}, 1000, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AgreeVersion(c.own, c.peer, kOwnBuild, c.peer_build), c.expected) << c.why;
  }
}

// Swapping the sides must give the same version, since with different builds both sides then
// follow the same leading list.
TEST(AgreeVersion, BothSidesReachTheSameVersionWhenBuildsDiffer) {
  const std::vector<std::int32_t> a = {6, 5, 4, 3, 2, 1};
  const std::vector<std::int32_t> b = {3, 1, 4, 6};
  for (std::int32_t a_build : {900, 1100}) {
    EXPECT_EQ(AgreeVersion(a, b, a_build, 1000), AgreeVersion(b, a, 1000, a_build)) << a_build;
  }
}

}  // namespace
}  // namespace kx::session::versions
