#pragma once
// What a listening transport tells its owner, with the value (and text) each event carries. The
// numbers are the listener's own; the caller numbers its events differently (CallerEvent), so
// the two never mix.

#include <string_view>

namespace kx::net {

enum class ListenerEvent : int {
  kSetUp = 0,                  // ports set up (0 none, 1 TCP, 2 HTTP, 3 both; "LOCAL")
  kListening = 1,              // one port listens (the port; "LOCAL")
  kTestAnsweredTcp = 2,        // Code_Test answered over TCP
  kTestAnsweredHttp = 3,       // ... over HTTP
  kConnectionCreatedTcp = 4,   // a connection was created over TCP
  kConnectionCreatedHttp = 5,  // ... over HTTP
  kConnectWait = 6,            // Code_Connect answered with "wait"
  kConnected = 7,              // the peer connection is up
  kDataReceived = 8,           // a data packet arrived (its payload length)
  kDataSent = 9,               // a data packet went out (its payload length)
  kPeerError = 10,             // the peer reported an error (code; "<peer>  ConnID=<id>")
  kErrorSent = 11,             // this side sent an error report (code; peer, id and reason)
  kNotAPacket = 12,            // a request that is not a packet (0; peer and request line)
  kSocketFailed = 13,          // a socket failed (code; peer, id and code)
  kClosed = 15,                // all connections closed
};

constexpr std::string_view ToString(ListenerEvent event) {
  switch (event) {
    case ListenerEvent::kSetUp:
      return "set-up";
    case ListenerEvent::kListening:
      return "listening";
    case ListenerEvent::kTestAnsweredTcp:
      return "test-answered-tcp";
    case ListenerEvent::kTestAnsweredHttp:
      return "test-answered-http";
    case ListenerEvent::kConnectionCreatedTcp:
      return "connection-created-tcp";
    case ListenerEvent::kConnectionCreatedHttp:
      return "connection-created-http";
    case ListenerEvent::kConnectWait:
      return "connect-wait";
    case ListenerEvent::kConnected:
      return "connected";
    case ListenerEvent::kDataReceived:
      return "data-received";
    case ListenerEvent::kDataSent:
      return "data-sent";
    case ListenerEvent::kPeerError:
      return "peer-error";
    case ListenerEvent::kErrorSent:
      return "error-sent";
    case ListenerEvent::kNotAPacket:
      return "not-a-packet";
    case ListenerEvent::kSocketFailed:
      return "socket-failed";
    case ListenerEvent::kClosed:
      return "closed";
  }
  return "?";
}

}  // namespace kx::net
