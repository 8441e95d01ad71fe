#pragma once
// How a session object sits on its transports: the transport session (keyed by the session
// number) and the transport connection whose payloads are the peer's cycles. Both only pass
// what happens on to their owner, the session object, which outlives them (it frees its
// transports, and so these, before anything else). Main thread only.

#include <cstdint>
#include <memory>
#include <span>

#include "net/transport/connection.h"
#include "net/transport/session.h"

namespace kx::session::sitzung {

class PeerLinkOwner {
 public:
  virtual ~PeerLinkOwner() = default;
  // Whether a Code_Connect on this transport may make the peer connection now.
  virtual bool AcceptsConnection(const net::tTransport& transport) = 0;
  // A payload of the peer (empty: the connection was just made); 0 or the error code to report.
  virtual int CycleReceived(net::tConnection& connection, std::span<const std::uint8_t> data) = 0;
  virtual void ConnectionGone(const net::tConnection& connection) = 0;
};

class PeerLinkSession final : public net::tSession {
 public:
  PeerLinkSession(net::tTransport& transport, std::uint32_t key, PeerLinkOwner& owner)
      : tSession(transport, key), owner_(owner) {}
  std::unique_ptr<net::tConnection> CreateConnection(std::uint32_t id,
                                                     net::tConnection::Type type) override;
  bool Accepts(const net::tConnection& connection) override;

 private:
  PeerLinkOwner& owner_;
};

class PeerLinkConnection final : public net::tConnection {
 public:
  PeerLinkConnection(net::tTransport& transport, Type type, std::uint32_t id,
                     net::tSession& session, PeerLinkOwner& owner)
      : tConnection(transport, type, id, session), owner_(owner) {}
  ~PeerLinkConnection() override { owner_.ConnectionGone(*this); }

 protected:
  int DataReceived(std::span<const std::uint8_t> data) override {
    return owner_.CycleReceived(*this, data);
  }

 private:
  PeerLinkOwner& owner_;
};

}  // namespace kx::session::sitzung
