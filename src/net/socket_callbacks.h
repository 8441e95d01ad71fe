#pragma once
// What a socket tells its owner. The owner (a transport, a probe list, a test) fills in the
// handlers it needs; a listening socket hands its own set to every socket it accepts. All
// handlers run on the loop thread.
//
// Order when a socket fails with a code (see TSock::ReportError):
//   1. on_before_error(socket, code)   the socket still exists and may be asked questions
//   2. the socket is freed              FindSock no longer finds it
//   3. on_error(id, connection, code)   only when the socket's connection id is not 0

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace kx::net {

using SockId = std::uint32_t;  // never 0

class TSock;

struct FrameEvent {
  SockId socket = 0;
  // False when there is no frame: a client socket has connected and may now send.
  bool has_data = false;
  // The frame body; valid only during the handler.
  std::span<const std::uint8_t> body;
  // HTTP server sockets: the request method and request line; empty for every other socket.
  std::string_view method;
  std::string_view request_line;
};

struct SocketCallbacks {
  std::function<void(const FrameEvent& event)> on_frame;
  std::function<void(TSock& socket, int code)> on_before_error;
  // The peer closed its side; the socket still exists and is freed right after, without an
  // error (an orderly close is no failure).
  std::function<void(TSock& socket)> on_peer_closed;
  // A frame sent with close-after-send has gone out; the socket frees itself right after.
  std::function<void(TSock& socket)> on_sent_and_closing;
  std::function<void(SockId socket, std::int32_t connection_id, int code)> on_error;
};

}  // namespace kx::net
