#pragma once
// A transport session whose every connection is a Connection bound to the test's state object:
// the consultant's end in the participant's loopback tests. Connection takes
// (transport, type, id, session, state) and keeps the state by reference, which must outlive the
// session.

#include <cstdint>
#include <memory>

#include "net/transport/connection.h"
#include "net/transport/session.h"
#include "net/transport/transport.h"

namespace kx::participant::test {

template <typename Connection, typename State>
class BoundSession final : public net::tSession {
 public:
  BoundSession(net::tTransport& transport, std::uint32_t key, State& state)
      : tSession(transport, key), state_(state) {}
  std::unique_ptr<net::tConnection> CreateConnection(std::uint32_t id,
                                                     net::tConnection::Type type) override {
    return std::make_unique<Connection>(Transport(), type, id, *this, state_);
  }

 private:
  State& state_;
};

}  // namespace kx::participant::test
