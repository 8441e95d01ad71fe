#include "session/versions/version_agreement.h"

#include <algorithm>
#include <cstddef>

namespace kx::session::versions {

std::int32_t AgreeVersion(std::span<const std::int32_t> own, std::span<const std::int32_t> peer,
                          std::int32_t own_build, std::int32_t peer_build) {
  const bool own_leads = peer_build < own_build;
  const std::span<const std::int32_t> leader = own_leads ? own : peer;
  const std::span<const std::int32_t> follower = own_leads ? peer : own;

  std::int32_t result = 0;
  std::size_t best_sum = 0;
  for (std::size_t i = 0; i < leader.size() && leader[i] != 0; ++i) {
    const auto found = std::find(follower.begin(), follower.end(), leader[i]);
    if (found == follower.end()) continue;
    const std::size_t sum = i + static_cast<std::size_t>(found - follower.begin());
    // Scanning i upwards, a pair replaces the best only with a strictly smaller sum: on a tie
    // the earlier one already has the smaller i.
    if (result == 0 || sum < best_sum) {
      result = leader[i];
      best_sum = sum;
    }
  }
  return result;
}

}  // namespace kx::session::versions
