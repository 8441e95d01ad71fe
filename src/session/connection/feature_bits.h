#pragma once
// The feature words of Msg_Features: bit 1 `fths`, 2 `ftws`, 4 `fthw`, 8 `ftww`. A feature is
// active when the own and the peer's words form one of the pairs below; the file transfer of a
// running screen session depends on them.

#include <cstdint>

namespace kx::session::connection {

struct FeatureContext {
  std::uint32_t own = 0;
  std::uint32_t peer = 0;
  bool watching_with_view = false;  // this side watches and has a view
  bool showing = false;             // this side shows
  bool peer_grants_control = false;
  bool own_grants_control = false;
};

// Own 8 with peer 1, or own 4 with peer 2; both only while the peer grants remote control.
bool WatcherPairActive(const FeatureContext& context);
// Own 2 with peer 4, or own 1 with peer 8.
bool ShowerPairActive(const FeatureContext& context);
// The watcher with a view and an active watcher pair, or the shower granting remote control
// with an active shower pair.
bool FileTransferFeatureActive(const FeatureContext& context);

}  // namespace kx::session::connection
