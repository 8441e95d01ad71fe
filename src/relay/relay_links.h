#pragma once
// RelayLinks: how the relay's pairing logic reaches the sockets its packets came through. The
// program implements it on the socket registry; tests script it. Sockets are named by id only,
// because a socket may be gone by the time an answer is ready.
//
// Threads: loop thread only.

#include <cstdint>
#include <span>

#include "net/socket_callbacks.h"

namespace kx::relay {

class RelayLinks {
 public:
  virtual ~RelayLinks() = default;
  // Sends body as the socket's one answer to the frame it delivered. False when the socket is
  // gone or may not send now; the relay then waits for the leg to ask again.
  virtual bool Send(net::SockId socket, std::span<const std::uint8_t> body) = 0;
  // Frees the socket without an answer (a wrong challenge, a disconnect, a leg replaced).
  virtual void Close(net::SockId socket) = 0;
  // The socket's peer has shown it belongs to a session (it answered the challenge, or it
  // carries an admitted leg's packet): the socket no longer counts against the limits for
  // unproven peers and keeps no request deadline.
  virtual void Prove(net::SockId socket) = 0;
  // The frame was not a transport packet: HTTP sockets get the tunnel's 404 page, frame
  // sockets are closed.
  virtual void RefuseNotAPacket(net::SockId socket) = 0;
};

}  // namespace kx::relay
