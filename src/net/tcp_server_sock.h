#pragma once
// tTCPServerSock: an accepted TCP connection that carries frames (server_sock.h). The kind a
// TListenSock makes for the frame port.

#include <cstdint>

#include "net/server_sock.h"

namespace kx::net {

class tTCPServerSock final : public TServerSock {
 public:
  tTCPServerSock(SocketRegistry& registry, platform::UniqueFd fd, std::uint16_t port,
                 SockId listener);
};

}  // namespace kx::net
