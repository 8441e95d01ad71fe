#pragma once
// Where a finished answer cycle goes: the session object hands it to the transport connection
// that delivered the cycle (tConnection::SendData). False when the payload was not sent.

#include <cstdint>
#include <span>

namespace kx::session::connection {

class CycleSender {
 public:
  virtual ~CycleSender() = default;
  virtual bool SendCycle(std::span<const std::uint8_t> payload) = 0;
};

}  // namespace kx::session::connection
