#pragma once
// Why the hello check refused the peer. The number goes into the session's end text as " (NNN)",
// beside the results of a refused cycle (CycleStatus, cycle_reader.h).

#include <string_view>

#include "foundation/wire_code.h"

namespace kx::session::connection {

enum class HelloRefusal : int {
  kOldPeer = 704,        // the peer's build is older than the oldest one accepted
  kKeyMismatch = 707,    // the hello's check block does not prove the session key
  kMediationLost = 709,  // the mediation server's session is no longer valid
};

constexpr std::string_view ToString(HelloRefusal refusal) {
  switch (refusal) {
    case HelloRefusal::kOldPeer:
      return "old-peer";
    case HelloRefusal::kKeyMismatch:
      return "key-mismatch";
    case HelloRefusal::kMediationLost:
      return "mediation-lost";
  }
  return foundation::kUnknownCodeName;
}

}  // namespace kx::session::connection
