/*
 * Builds this transport session's connections as PeerLinkConnection objects bound to the owner,
 * and lets the owner decide whether a connection is accepted.
 */
#include "session/sitzung/peer_link.h"

namespace kx::session::sitzung {

std::unique_ptr<net::tConnection> PeerLinkSession::CreateConnection(std::uint32_t id,
                                                                    net::tConnection::Type type) {
  return std::make_unique<PeerLinkConnection>(Transport(), type, id, *this, owner_);
}

bool PeerLinkSession::Accepts(const net::tConnection& connection) {
  return owner_.AcceptsConnection(connection.Transport());
}

}  // namespace kx::session::sitzung
