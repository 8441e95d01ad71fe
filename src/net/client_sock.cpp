/*
 * Forms a client socket's address text from its stored host and, when asked, its port.
 */
#include "net/client_sock.h"

namespace kx::net {

TClientSock::TClientSock(SocketRegistry& registry, std::uint16_t port) : TSock(registry, port) {}

std::string TClientSock::GetAddressText(bool with_port) const {
  return with_port ? host_ + ":" + std::to_string(Port()) : host_;
}

}  // namespace kx::net
