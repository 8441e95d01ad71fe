#pragma once
// The CycleSender of a transport connection: an answer cycle goes out as the connection's next
// data packet (tConnection::SendData), on the socket the cycle came through.
//
// Ownership: refers to the connection, which must outlive it; made on the stack for one cycle.

#include <cstdint>
#include <span>

#include "net/transport/connection.h"
#include "session/connection/cycle_sender.h"

namespace kx::session::connection {

class ConnectionCycleSender final : public CycleSender {
 public:
  explicit ConnectionCycleSender(net::tConnection& connection) : connection_(connection) {}
  bool SendCycle(std::span<const std::uint8_t> payload) override {
    return connection_.SendData(payload);
  }

 private:
  net::tConnection& connection_;
};

}  // namespace kx::session::connection
