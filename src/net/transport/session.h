#pragma once
// tSession: the session a transport carries, keyed by the 32-bit number the peer names in
// Code_Connect. It owns its connections; the session object of the program derives from it and
// says which connection class it uses, when it is busy and whether it accepts a Code_Connect.
// Sessions are made with tTransport::CreateSession and freed by their transport when their
// last connection ends (or with the transport).
//
// Threads: loop thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "net/transport/connection.h"

namespace kx::net {

class tTransport;

class tSession {
 public:
  tSession(tTransport& transport, std::uint32_t key) : transport_(transport), key_(key) {}
  virtual ~tSession();
  tSession(const tSession&) = delete;
  tSession& operator=(const tSession&) = delete;

  tTransport& Transport() const { return transport_; }
  std::uint32_t Key() const { return key_; }
  bool BeingDestroyed() const { return being_destroyed_; }
  const std::vector<std::unique_ptr<tConnection>>& Connections() const { return connections_; }

  // A new connection of the session's class.
  virtual std::unique_ptr<tConnection> CreateConnection(std::uint32_t id,
                                                        tConnection::Type type) = 0;
  // Busy sessions take no further connection; by default, one that has a connection.
  virtual bool Busy() const { return !connections_.empty(); }
  // The answer to Code_Connect on one of its connections: true connects, false says "wait".
  virtual bool Accepts(const tConnection& connection) {
    static_cast<void>(connection);
    return true;
  }

 private:
  friend class tTransport;

  tTransport& transport_;
  const std::uint32_t key_;
  bool being_destroyed_ = false;
  std::vector<std::unique_ptr<tConnection>> connections_;
};

}  // namespace kx::net
