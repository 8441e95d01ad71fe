#pragma once
// Where a socket stands in its strict rhythm of one frame in, one frame out. Every socket kind
// shares these values; they are also what the socket logs report.

#include <cstdint>
#include <string_view>

namespace kx::net {

enum class SockState : std::uint8_t {
  kIdle = 0,        // the next byte to arrive starts a new frame
  kHttpHeader = 1,  // reading an HTTP request header (HTTP server sockets only)
  kReceiving = 2,   // part of a frame has arrived
  kDelivered = 3,   // a frame was delivered, or a client connected: one frame may be sent
  kSending = 4,     // the answer frame is going out
};

constexpr std::string_view ToString(SockState state) {
  switch (state) {
    case SockState::kIdle:
      return "idle";
    case SockState::kHttpHeader:
      return "http-header";
    case SockState::kReceiving:
      return "receiving";
    case SockState::kDelivered:
      return "delivered";
    case SockState::kSending:
      return "sending";
  }
  return "?";
}

}  // namespace kx::net
