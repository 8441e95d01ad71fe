#pragma once
// tListenerTransport: the side that listens. The participant's program calls in directly on
// the configured ports (a frame port over TCP, and the HTTP port once the tunnel's server
// sockets are given), proves with the session's ticket that it belongs to the session, asks
// for a connection id (Code_Test) and the connection (Code_Connect), and then sends data packet
// s, which this side answers with data packet s.
//
// Peer check. A Code_Connect is taken only for this transport's session number and only from a
// peer address that has answered the challenge (command 42) for it; a packet naming an existing
// connection (data, error reports, Code_Connect again, malformed packets) reaches it only from
// such a peer, otherwise it is treated as naming no connection. Connection ids are random,
// non-zero and unused.
//
// Unproven peers: each port takes at most kUnprovenLimits of connections whose peer has not
// yet answered the challenge or carried its connection's packet (listen_sock.h).
//
// Events: ListenerEvent (listener_event.h) names them and the value and text each carries.
//
// Ownership: the transport owns its listening sockets and frees them, with every socket they
// accepted, when it is destroyed. The registry, the random source and the ticket store must
// outlive it. Threads: loop thread only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/listen_sock.h"
#include "net/transport/auth_ticket_store.h"
#include "net/transport/listener_event.h"
#include "net/transport/transport.h"
#include "net/transport/transport_packet.h"
#include "net/tunnel/chain_table.h"
#include "platform/secure_random.h"

namespace kx::net {

class tListenerTransport final : public tTransport {
 public:
  using EventHandler =
      std::function<void(ListenerEvent event, std::int64_t value, std::string_view text)>;
  // One peer makes one or two connections at a time; a tunnelled one a request each.
  static constexpr UnprovenLimits kUnprovenLimits{256, 32, std::chrono::milliseconds(20000)};
  struct Port {
    std::uint16_t port = 0;  // 0: the system chooses
    tConnection::Type type = tConnection::Type::kTcp;
    ServerSockFactory server_class;
    // HTTP ports: answers a request that is not a packet (the tunnel's 404 page).
    std::function<void(TSock& socket)> reply_not_a_packet;
  };
  struct Config {
    std::string listen_address;  // "127.0.0.1", or "0.0.0.0" when configured
    std::uint32_t session_number = 0;
    std::vector<Port> ports;
  };

  // A frame port with the plain accepted socket class.
  static Port TcpPort(std::uint16_t port);
  // An HTTP port with the tunnel's server sockets, which share chains (it must outlive the
  // transport); a request that is not a packet gets "<HTML>404</HTML>" with "200 OK".
  static Port HttpPort(std::uint16_t port, tunnel::ChainTable& chains);

  tListenerTransport(SocketRegistry& registry, platform::SecureRandom& random,
                     const tAuthTicketStore& tickets, LogSink log, EventHandler events,
                     Config config);
  ~tListenerTransport() override;

  // Listens on each port; a port that cannot listen is dropped. Raises kListening per listening
  // port, then kSetUp, and returns kSetUp's value.
  int Start();
  // The ports listened on, in configuration order (the chosen one for port 0).
  std::vector<std::uint16_t> ListeningPorts() const;

  // The packet handler of every accepted socket; public so that tests and the fuzz target can
  // drive it with bytes on sockets of their own.
  void HandleFrame(const FrameEvent& event);
  // on_before_error of every accepted socket: a closing connection on a failing socket ends.
  void HandleBeforeError(TSock& socket, int code);

  void SendError(SockId socket, std::uint32_t connection_id, int code) override;
  void SendPacket(SockId socket, std::uint32_t connection_id, std::span<const std::uint8_t> packet,
                  std::uint32_t sequence) override;
  void OnSocketError(SockId socket, std::uint32_t connection_id, int code) override;
  void CloseAll() override;

  // The socket callbacks the listening sockets hand to what they accept.
  SocketCallbacks Callbacks();

 private:
  struct Listening {
    SockId socket;
    Port port;
  };

  const Port* PortOf(const TSock& socket) const;
  bool Verified(std::uint32_t session, const std::string& peer) const;
  // The connection with this id when the peer passed the challenge for its session.
  tConnection* PeerConnection(std::uint32_t id, const std::string& peer) const;
  std::uint32_t NewConnectionId();
  void Answer(SockId socket, std::uint32_t command, std::uint32_t connection_id,
              std::span<const std::uint8_t> payload = {});
  std::string Addresses(const TSock& socket) const;
  // kSocketFailed with the socket's peer (or "??.??.??.??" when it is gone).
  void RaiseSocketFailure(SockId socket, std::uint32_t connection_id, int code) const;

  // The socket's peer belongs to the session: it leaves its listener's unproven count.
  void Prove(const TSock& socket);
  void OnNotAPacket(TSock& socket, const FrameEvent& event);
  void OnErrorReport(TSock& socket, const TransportPacket& packet);
  void OnTest(TSock& socket);
  void OnConnect(TSock& socket, const TransportPacket& packet);
  void OnChallenge(TSock& socket, const TransportPacket& packet);
  void OnData(TSock& socket, const TransportPacket& packet);
  void RaiseEvent(ListenerEvent event, std::int64_t value, std::string_view text = {}) const;

  const EventHandler events_;
  platform::SecureRandom& random_;
  const tAuthTicketStore& tickets_;
  const Config config_;
  std::vector<Listening> listening_;
  std::set<std::pair<std::uint32_t, std::string>> verified_;  // (session, peer address)
};

}  // namespace kx::net
