#pragma once
// What a calling transport tells its owner, with the value each event carries. The numbers are
// the caller's own; the listener numbers its events differently (ListenerEvent), so the two
// never mix.

#include <string_view>

namespace kx::net {

enum class CallerEvent : int {
  kProbing = 0,               // probing started
  kProbeConnected = 1,        // a probing socket connected
  kServerTaken = 2,           // a server was taken
  kReachedByTcp = 3,          // the taken server is reached by TCP
  kReachedByHttp = 4,         // ... by HTTP
  kWaiting = 5,               // waiting for the peer
  kConnectionIdAssigned = 6,  // the connection id
  kConnectSent = 7,           // Code_Connect sent (the session number)
  kConnected = 8,             // the peer connection is up
  kDataReceived = 9,          // a data packet arrived (its payload length)
  kDataSent = 10,             // a data packet went out (its payload length)
  kPeerError = 11,            // the server or the peer reported an error (its code)
  kErrorSent = 12,            // this side sent an error report (its code)
  kClosed = 14,               // the caller closed; nothing follows
  kSocketFailed = 15,         // the taken socket failed (its code); kClosed follows
  kNoServer = 16,             // no server could be reached
};

constexpr std::string_view ToString(CallerEvent event) {
  switch (event) {
    case CallerEvent::kProbing:
      return "probing";
    case CallerEvent::kProbeConnected:
      return "probe-connected";
    case CallerEvent::kServerTaken:
      return "server-taken";
    case CallerEvent::kReachedByTcp:
      return "reached-by-tcp";
    case CallerEvent::kReachedByHttp:
      return "reached-by-http";
    case CallerEvent::kWaiting:
      return "waiting";
    case CallerEvent::kConnectionIdAssigned:
      return "connection-id-assigned";
    case CallerEvent::kConnectSent:
      return "connect-sent";
    case CallerEvent::kConnected:
      return "connected";
    case CallerEvent::kDataReceived:
      return "data-received";
    case CallerEvent::kDataSent:
      return "data-sent";
    case CallerEvent::kPeerError:
      return "peer-error";
    case CallerEvent::kErrorSent:
      return "error-sent";
    case CallerEvent::kClosed:
      return "closed";
    case CallerEvent::kSocketFailed:
      return "socket-failed";
    case CallerEvent::kNoServer:
      return "no-server";
  }
  return "?";
}

}  // namespace kx::net
