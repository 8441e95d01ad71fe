/*
 * Decides from the own and the peer's Msg_Features words, together with the current screen role
 * and the remote-control grants, whether the file-transfer feature is active. Each check needs a
 * chosen own bit and a chosen peer bit to be set together.
 */
#include "session/connection/feature_bits.h"

namespace kx::session::connection {

namespace {
// True only when own has own_bit and peer has peer_bit; for example, own 8 with peer 9 holds for
// (8, 1).
bool Pair(const FeatureContext& c, std::uint32_t own_bit, std::uint32_t peer_bit) {
  return (c.own & own_bit) != 0 && (c.peer & peer_bit) != 0;
}
}  // namespace

bool WatcherPairActive(const FeatureContext& c) {
  return c.peer_grants_control && (Pair(c, 8, 1) || Pair(c, 4, 2));
}

bool ShowerPairActive(const FeatureContext& c) { return Pair(c, 2, 4) || Pair(c, 1, 8); }

// For example, with own 2, peer 4, showing, own_grants_control and no view, the second branch
// holds and the result is true.
bool FileTransferFeatureActive(const FeatureContext& c) {
  return (c.watching_with_view && WatcherPairActive(c)) ||
         (c.showing && ShowerPairActive(c) && c.own_grants_control);
}

}  // namespace kx::session::connection
