#pragma once
// TClientSock: a socket the program opens towards a server (sock.h has the family). It keeps
// the host it was opened with, which is also its address text.

#include <cstdint>
#include <string>

#include "net/sock.h"

namespace kx::net {

class TClientSock : public TSock {
 public:
  // Starts reaching host at the socket's port. Never calls a handler before it returns: the
  // connect (on_frame without data) or the failure (on_before_error / on_error) follows on a
  // later dispatch.
  virtual void Open(std::string host) = 0;

  const std::string& Host() const { return host_; }

  // The host text, with ":" and the port when asked.
  std::string GetAddressText(bool with_port) const override;

 protected:
  TClientSock(SocketRegistry& registry, std::uint16_t port);
  void SetHost(std::string host) { host_ = std::move(host); }

 private:
  std::string host_;
};

}  // namespace kx::net
