/*
 * The part of the transport that the listener and the caller share: it owns the sessions, finds
 * connections by id with a linear walk over every session, and sends packets as single frames
 * through the registry. Connections are added only by ConnectionFor and removed only by
 * FreeConnection. FreeConnection frees a session left empty and, once close-when-empty is set,
 * runs CloseAll when the last connection goes. The closing_all_ flag stops that last step from
 * starting CloseAll again while CloseAll is already running.
 */
#include "net/transport/transport.h"

#include <algorithm>

#include "net/socket_registry.h"
#include "net/transport/transport_packet.h"

namespace kx::net {

tTransport::tTransport(SocketRegistry& registry, LogSink log)
    : registry_(registry), log_(std::move(log)) {}

// Destroys the sessions, and with them their connections, in the body, while every member of the
// transport is still intact.
tTransport::~tTransport() { sessions_.clear(); }

void tTransport::SendError(SockId socket, std::uint32_t connection_id, int code) {
  // The code goes out as its 4 little-endian bytes: 892 becomes 7C 03 00 00.
  const auto payload = U32Payload(static_cast<std::uint32_t>(code));
  SendRaw(socket, EncodePacket(command::kErrorReport, connection_id, payload));
}

void tTransport::SendPacket(SockId socket, std::uint32_t connection_id,
                            std::span<const std::uint8_t> packet, std::uint32_t sequence) {
  // The base class ignores the id and the sequence and sends the packet as given. Only overrides
  // use them.
  static_cast<void>(connection_id);
  static_cast<void>(sequence);
  SendRaw(socket, packet);
}

void tTransport::SendRaw(SockId socket, std::span<const std::uint8_t> packet) const {
  registry_.SendFrameTo(socket, packet, false);
}

void tTransport::CloseAll() {
  closing_all_ = true;
  // Freeing the last connection of a session frees the session, so walk a copy of the ids.
  std::vector<std::uint32_t> ids;
  for (const auto& session : sessions_) {
    for (const auto& connection : session->connections_) ids.push_back(connection->Id());
  }
  // closing_all_ is set, so the close-when-empty check in each FreeConnection does not call
  // CloseAll again.
  for (const std::uint32_t id : ids) FreeConnection(id);
  // Cleared so that a later end of the last connection can start CloseAll again.
  closing_all_ = false;
}

void tTransport::CloseGracefully() {
  close_when_empty_ = true;
  // With no connection, there is nothing to wait for. Otherwise the end of the last connection
  // calls CloseAll, because close_when_empty_ is now set.
  if (ConnectionCount() == 0) {
    CloseAll();
    return;
  }
  for (const auto& session : sessions_) {
    for (const auto& connection : session->connections_) connection->MarkClosing();
  }
}

tSession* tTransport::FindSession(std::uint32_t key) const {
  for (const auto& session : sessions_) {
    // Returns the first session with the key.
    if (session->Key() == key) return session.get();
  }
  return nullptr;
}

tConnection* tTransport::FindConnection(std::uint32_t id) const {
  for (const auto& session : sessions_) {
    for (const auto& connection : session->connections_) {
      if (connection->Id() == id) return connection.get();
    }
  }
  return nullptr;
}

std::size_t tTransport::ConnectionCount() const {
  std::size_t count = 0;
  for (const auto& session : sessions_) count += session->connections_.size();
  return count;
}

tConnection* tTransport::ConnectionFor(std::uint32_t id, std::uint32_t key,
                                       tConnection::Type type) {
  tSession* session = FindSession(key);
  // The hook may create the session, so the lookup is done a second time.
  if (session == nullptr && no_session_hook_) {
    no_session_hook_(*this, key);
    session = FindSession(key);
  }
  // With the default Busy, a session holds at most one connection made here.
  if (session == nullptr || session->Busy()) return nullptr;
  std::unique_ptr<tConnection> connection = session->CreateConnection(id, type);
  // A session may refuse by returning no connection.
  if (!connection) return nullptr;
  session->connections_.push_back(std::move(connection));
  // The session owns the connection, and the pointer is valid until FreeConnection ends it.
  return session->connections_.back().get();
}

void tTransport::FreeConnection(std::uint32_t id) {
  for (const auto& session : sessions_) {
    auto& list = session->connections_;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [id](const auto& connection) { return connection->Id() == id; });
    if (it == list.end()) continue;
    // Out of the list before it is destroyed, so its destructor sees a consistent session.
    std::unique_ptr<tConnection> gone = std::move(*it);
    list.erase(it);
    gone.reset();
    // Skipped while the session is destroying itself, so that it is not freed a second time.
    if (list.empty() && !session->BeingDestroyed()) FreeSession(*session);
    // Only the first connection with the id is freed.
    break;
  }
  if (close_when_empty_ && !closing_all_ && ConnectionCount() == 0) CloseAll();
}

void tTransport::FreeSession(tSession& session) {
  const auto it = std::find_if(sessions_.begin(), sessions_.end(),
                               [&session](const auto& entry) { return entry.get() == &session; });
  // A session that is not listed is ignored.
  if (it != sessions_.end()) sessions_.erase(it);
}

void tTransport::Log(std::string_view line) const {
  if (log_) log_(line);
}

}  // namespace kx::net
