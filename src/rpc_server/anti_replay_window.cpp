/*
 * Seen counters are bits below the highest: with highest 10, counter 12 shifts the bits by 2, and
 * 11 then sets bit 1.
 */
#include "rpc_server/anti_replay_window.h"

namespace kx::rpc_server {

bool AntiReplayWindow::Accept(std::int32_t counter) {
  if (counter <= 0) return false;
  if (counter > highest_) {
    const std::int64_t shift = counter - highest_;
    // A shift of 64 or more would be undefined, so a jump that far clears the window instead.
    seen_ = shift >= kWidth ? 0 : seen_ << shift;
    seen_ |= 1;
    highest_ = counter;
    return true;
  }
  const std::int64_t age = highest_ - counter;
  if (age >= kWidth) return false;
  const std::uint64_t bit = std::uint64_t{1} << age;
  if (seen_ & bit) return false;
  seen_ |= bit;
  return true;
}

}  // namespace kx::rpc_server
