#pragma once
// The codes the transport layer sends in error reports or raises as events. A code from the
// peer's error report may be any number: KnownCode (foundation/wire_code.h) tells whether it is
// one of these.

#include <string_view>

#include "foundation/wire_code.h"

namespace kx::net {

enum class TransportError : int {
  kAcknowledged = 1,        // the peer's error report was received
  kInactive = 800,          // no packet for 90000 ms
  kStale = 801,             // data packet number lower than expected
  kUnexpectedNumber = 891,  // data packet number neither repeat nor next
  kNoConnection = 892,      // packet for a connection that does not exist
  kRefused = 893,           // no session takes the connection
  kConnectPayload = 895,    // Code_Connect payload not 4 bytes
  kMalformed = 896,         // a length does not fit the packet
  kNoPacket = 899,          // frame event without a frame
};

constexpr std::string_view ToString(TransportError code) {
  switch (code) {
    case TransportError::kAcknowledged:
      return "acknowledged";
    case TransportError::kInactive:
      return "inactive";
    case TransportError::kStale:
      return "stale";
    case TransportError::kUnexpectedNumber:
      return "unexpected-number";
    case TransportError::kNoConnection:
      return "no-connection";
    case TransportError::kRefused:
      return "refused";
    case TransportError::kConnectPayload:
      return "connect-payload";
    case TransportError::kMalformed:
      return "malformed";
    case TransportError::kNoPacket:
      return "no-packet";
  }
  return foundation::kUnknownCodeName;
}

}  // namespace kx::net
