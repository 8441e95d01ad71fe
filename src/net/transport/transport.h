#pragma once
// tTransport: one reliable logical connection per session on top of the frame sockets, shared
// by the listener (tListenerTransport) and the caller. It owns its sessions (tSession), which
// own their connections (tConnection); packets come in through the kind's packet handler and go
// out through SendPacket and SendError on the socket a connection last used.
//
// Lifetime. A connection ends through FreeConnection: its timer stops, it leaves its session,
// and a session left without connections is freed unless it is being destroyed itself. Once
// close-when-empty is set, the last connection's end calls CloseAll, which the kinds extend
// with their "all closed" event. CloseGracefully marks every connection closing: later packets
// from the peer are answered with an error report carrying the stored code, which makes the
// peer end its side.
//
// Each kind raises its own typed events (CallerEvent, ListenerEvent) to the handler given at its
// construction. A handler must not destroy the transport while it runs; it posts that to the
// reactor.
//
// Threads: loop thread only. Connections hold socket ids, never sockets, because sockets free
// themselves.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/log_sink.h"
#include "net/socket_callbacks.h"
#include "net/transport/connection.h"
#include "net/transport/session.h"

namespace kx::net {

class SocketRegistry;

class tTransport {
 public:
  // Called when a packet names a session the transport does not have; it may create one with
  // CreateSession. The session object registers it.
  using NoSessionHook = std::function<void(tTransport& transport, std::uint32_t key)>;

  virtual ~tTransport();
  tTransport(const tTransport&) = delete;
  tTransport& operator=(const tTransport&) = delete;

  // An error report (command 0, length 4, the code) on the socket; ignored when the socket is
  // gone or may not send now.
  virtual void SendError(SockId socket, std::uint32_t connection_id, int code);
  // A whole packet on the socket. sequence is the data packet's number, for the kinds' events.
  virtual void SendPacket(SockId socket, std::uint32_t connection_id,
                          std::span<const std::uint8_t> packet, std::uint32_t sequence);
  // A socket failed (its id may already be freed), or a connection's inactivity timer fired.
  virtual void OnSocketError(SockId socket, std::uint32_t connection_id, int code) = 0;
  // Frees every connection (and so every session).
  virtual void CloseAll();
  void CloseGracefully();

  // Makes a session of class S (constructor: transport, key, then args) and lists it.
  template <class S, class... Args>
  S& CreateSession(std::uint32_t key, Args&&... args) {
    auto session = std::make_unique<S>(*this, key, std::forward<Args>(args)...);
    S& result = *session;
    sessions_.push_back(std::move(session));
    return result;
  }
  tSession* FindSession(std::uint32_t key) const;
  tConnection* FindConnection(std::uint32_t id) const;
  std::size_t ConnectionCount() const;
  std::size_t SessionCount() const { return sessions_.size(); }

  // The connection for a Code_Connect: none when no session has the key (after asking the hook)
  // or the session is busy; otherwise a new connection of the session's class.
  tConnection* ConnectionFor(std::uint32_t id, std::uint32_t key, tConnection::Type type);
  // Ends the connection with this id (see the header comment); unknown ids are ignored.
  void FreeConnection(std::uint32_t id);

  void SetNoSessionHook(NoSessionHook hook) { no_session_hook_ = std::move(hook); }
  bool CloseWhenEmpty() const { return close_when_empty_; }
  void SetCloseWhenEmpty() { close_when_empty_ = true; }

  SocketRegistry& Registry() const { return registry_; }
  void Log(std::string_view line) const;

 protected:
  tTransport(SocketRegistry& registry, LogSink log);

  // The body on the socket as one frame.
  void SendRaw(SockId socket, std::span<const std::uint8_t> packet) const;

 private:
  friend class tSession;
  void FreeSession(tSession& session);

  SocketRegistry& registry_;
  const LogSink log_;
  NoSessionHook no_session_hook_;
  std::vector<std::unique_ptr<tSession>> sessions_;
  bool close_when_empty_ = false;
  bool closing_all_ = false;
};

}  // namespace kx::net
