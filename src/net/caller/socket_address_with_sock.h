#pragma once
// tSocketAddressWithSock: one entry of the caller's probe list: a copy of the server address, the
// id of the socket probing it and whether the server has answered the challenge. The entry does
// not own the socket; the caller frees sockets and entries together.

#include "net/socket_address.h"
#include "net/socket_callbacks.h"

namespace kx::net {

struct tSocketAddressWithSock {
  tSocketAddress address;
  SockId socket = 0;
  bool answered = false;
};

}  // namespace kx::net
