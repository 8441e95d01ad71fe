/*
 * Constructs the accepted frame-carrying TCP socket by passing every argument unchanged to
 * TServerSock.
 */
#include "net/tcp_server_sock.h"

namespace kx::net {

tTCPServerSock::tTCPServerSock(SocketRegistry& registry, platform::UniqueFd fd, std::uint16_t port,
                               SockId listener)
    : TServerSock(registry, std::move(fd), port, listener) {}

}  // namespace kx::net
