#pragma once
// The codes with which the caller ends its taken socket (kSocketFailed, then kClosed). They
// share the number space of socket failures and the transport's own codes.

#include <string_view>

#include "foundation/wire_code.h"

namespace kx::net {

enum class CallerError : int {
  kOutOfSequence = 985,   // data packet neither the answer (s) nor the repeat (s - 1)
  kNoConnection = 986,    // data packet before the connection exists
  kSessionRefused = 987,  // the session does not take the connection
  kConnectPayload = 988,  // Code_Connect answer whose payload is not 4 bytes
  kConnectExists = 989,   // Code_Connect answer for an existing connection
  kWaitPayload = 990,     // "wait" with a payload
  kWaitExists = 991,      // "wait" for an existing connection
  kNoPacket = 993,        // frame event without a frame
  kNotAPacket = 994,      // wrong magic or too short
  kNotAClient = 995,      // the frame came from a socket that is not a client socket
  kSocketGone = 996,      // the socket vanished
  kLength = 999,          // a length that does not fit the packet
};

constexpr std::string_view ToString(CallerError code) {
  switch (code) {
    case CallerError::kOutOfSequence:
      return "out-of-sequence";
    case CallerError::kNoConnection:
      return "no-connection";
    case CallerError::kSessionRefused:
      return "session-refused";
    case CallerError::kConnectPayload:
      return "connect-payload";
    case CallerError::kConnectExists:
      return "connect-exists";
    case CallerError::kWaitPayload:
      return "wait-payload";
    case CallerError::kWaitExists:
      return "wait-exists";
    case CallerError::kNoPacket:
      return "no-packet";
    case CallerError::kNotAPacket:
      return "not-a-packet";
    case CallerError::kNotAClient:
      return "not-a-client";
    case CallerError::kSocketGone:
      return "socket-gone";
    case CallerError::kLength:
      return "length";
  }
  return foundation::kUnknownCodeName;
}

}  // namespace kx::net
