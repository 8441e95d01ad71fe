/*
 * Runs the listening side of a session: it opens a listen socket per configured port, decodes each
 * received frame as a transport packet and dispatches it by command. A peer proves itself with a
 * challenge packet matched against the ticket store, which records its (session, address) pair in
 * verified_. Connect and data packets are honoured only for connections whose session that pair
 * verifies. Data packets follow the sequence rule, repeats get the saved answer, and each notable
 * step is reported to the owner's event handler.
 */
#include "net/transport/listener_transport.h"

#include <stdexcept>

#include "net/socket_registry.h"
#include "net/tcp_server_sock.h"
#include "net/tunnel/http_server_sock.h"

namespace kx::net {

using foundation::CodeNumber;

namespace {

// Shown in event texts as the address when the socket is no longer registered.
constexpr std::string_view kGoneAddress = "??.??.??.??";

std::string Num(std::int64_t value) { return std::to_string(value); }

}  // namespace

tListenerTransport::Port tListenerTransport::TcpPort(std::uint16_t port) {
  Port result;
  result.port = port;
  result.type = tConnection::Type::kTcp;
  result.server_class = ServerSockClass<tTCPServerSock>();
  return result;
}

tListenerTransport::Port tListenerTransport::HttpPort(std::uint16_t port,
                                                      tunnel::ChainTable& chains) {
  Port result;
  result.port = port;
  result.type = tConnection::Type::kHttp;
  result.server_class = tunnel::HttpServerSockClass(chains);
  // Only accepted HTTP sockets get the reply; any other socket is left unanswered.
  result.reply_not_a_packet = [](TSock& socket) {
    if (auto* http = dynamic_cast<tunnel::tHttpServerSock*>(&socket)) {
      http->ReplyText("<HTML>404</HTML>", "200 OK");
    }
  };
  return result;
}

tListenerTransport::tListenerTransport(SocketRegistry& registry, platform::SecureRandom& random,
                                       const tAuthTicketStore& tickets, LogSink log,
                                       EventHandler events, Config config)
    : tTransport(registry, std::move(log)),
      events_(std::move(events)),
      random_(random),
      tickets_(tickets),
      config_(std::move(config)) {}

// CloseAllExcept(0) is called on each listen socket still registered before it is freed; ids
// already gone are skipped.
tListenerTransport::~tListenerTransport() {
  for (const Listening& entry : listening_) {
    if (auto* listener = Registry().Find<TListenSock>(entry.socket)) {
      listener->CloseAllExcept(0);
      Registry().Free(entry.socket);
    }
  }
}

int tListenerTransport::Start() {
  int mask = 0;
  for (const Port& port : config_.ports) {
    auto& listener = Registry().Create<TListenSock>(port.port, port.server_class,
                                                    std::string_view(config_.listen_address));
    listener.SetCallbacks(Callbacks());
    listener.SetUnprovenLimits(kUnprovenLimits);
    // A port that fails to listen is freed and left out of listening_ and of the mask.
    if (listener.Listen() != 0) {
      Registry().Free(listener.Id());
      continue;
    }
    listening_.push_back({listener.Id(), port});
    // Bit 1 for TCP, bit 2 for HTTP: both ports listening give 3, only HTTP gives 2, none gives 0,
    // which is still raised as kSetUp.
    mask |= port.type == tConnection::Type::kTcp ? 1 : 2;
    RaiseEvent(ListenerEvent::kListening, listener.ListenPort(), "LOCAL");
  }
  RaiseEvent(ListenerEvent::kSetUp, mask, "LOCAL");
  return mask;
}

std::vector<std::uint16_t> tListenerTransport::ListeningPorts() const {
  std::vector<std::uint16_t> ports;
  for (const Listening& entry : listening_) {
    if (const auto* listener = Registry().Find<TListenSock>(entry.socket)) {
      ports.push_back(listener->ListenPort());
    }
  }
  return ports;
}

SocketCallbacks tListenerTransport::Callbacks() {
  SocketCallbacks callbacks;
  callbacks.on_frame = [this](const FrameEvent& event) { HandleFrame(event); };
  callbacks.on_before_error = [this](TSock& socket, int code) { HandleBeforeError(socket, code); };
  // The socket layer carries the connection id as int32; it is reinterpreted as the unsigned id
  // the connections use.
  callbacks.on_error = [this](SockId socket, std::int32_t connection_id, int code) {
    OnSocketError(socket, static_cast<std::uint32_t>(connection_id), code);
  };
  return callbacks;
}

const tListenerTransport::Port* tListenerTransport::PortOf(const TSock& socket) const {
  // The listening sockets' actual ports are checked first, then the configured numbers, so a
  // socket can still match by configured number when its listener is no longer registered.
  for (const Listening& entry : listening_) {
    const auto* listener = Registry().Find<TListenSock>(entry.socket);
    if (listener != nullptr && listener->ListenPort() == socket.Port()) return &entry.port;
  }
  for (const Port& port : config_.ports) {
    if (port.port == socket.Port()) return &port;
  }
  return nullptr;
}

// A pair is added only by a matching challenge packet and no code here removes one; the address is
// the peer's text from GetAddressText(false).
bool tListenerTransport::Verified(std::uint32_t session, const std::string& peer) const {
  return verified_.count({session, peer}) != 0;
}

tConnection* tListenerTransport::PeerConnection(std::uint32_t id, const std::string& peer) const {
  tConnection* connection = FindConnection(id);
  // A connection that exists but whose session this peer never verified is treated as absent.
  if (connection == nullptr || !Verified(connection->Session().Key(), peer)) return nullptr;
  return connection;
}

std::uint32_t tListenerTransport::NewConnectionId() {
  // 2^32 - 1 candidates for at most a handful of connections: the loop ends at once.
  for (;;) {
    const std::uint32_t id = random_.NextU32();
    // Zero is skipped because OnConnect refuses id 0.
    if (id != 0 && FindConnection(id) == nullptr) return id;
  }
}

void tListenerTransport::Answer(SockId socket, std::uint32_t command, std::uint32_t connection_id,
                                std::span<const std::uint8_t> payload) {
  SendRaw(socket, EncodePacket(command, connection_id, payload));
}

std::string tListenerTransport::Addresses(const TSock& socket) const {
  return socket.GetAddressText(false) + " local: " + socket.GetLocalAddressText(false);
}

void tListenerTransport::HandleFrame(const FrameEvent& event) {
  TSock* socket = Registry().FindSock(event.socket);
  if (socket == nullptr) return;
  // A frame without data gets error kNoPacket with connection id 0.
  if (!event.has_data) {
    SendError(event.socket, 0, CodeNumber(TransportError::kNoPacket));
    return;
  }
  const DecodedPacket decoded = DecodePacket(event.body);
  if (decoded.verdict == PacketVerdict::kNotAPacket) {
    OnNotAPacket(*socket, event);
    return;
  }
  const TransportPacket& packet = decoded.packet;
  const std::string peer = socket->GetAddressText(false);
  // The error goes out whatever the id, but the connection is freed only when this peer owns it,
  // so one peer's id cannot end another peer's connection.
  if (decoded.verdict == PacketVerdict::kLengthMismatch) {
    SendError(event.socket, packet.connection_id, CodeNumber(TransportError::kMalformed));
    if (PeerConnection(packet.connection_id, peer) != nullptr) {
      FreeConnection(packet.connection_id);
    }
    return;
  }
  switch (packet.command) {
    case command::kErrorReport:
    case command::kErrorReport2:
      OnErrorReport(*socket, packet);
      return;
    case command::kTest:
      OnTest(*socket);
      return;
    case command::kConnect:
      OnConnect(*socket, packet);
      return;
    case command::kChallenge:
      OnChallenge(*socket, packet);
      return;
    case command::kDisconnect:
      Log("code_p2pDisconnect from:\t" + Addresses(*socket));
      Registry().Free(event.socket);
      return;
    case command::kNotUnderstood:
      Log("Code_commandNotUnderstood from: " + Addresses(*socket));
      return;
    default:
      break;
  }
  // Every command at or above kDataBase is a data packet whose number is the command minus
  // kDataBase.
  if (packet.command >= command::kDataBase) {
    OnData(*socket, packet);
    return;
  }
  Log("unknown tPacket command: " + Num(packet.command) +
      " from: " + socket->GetAddressText(false) + " local: " + socket->GetLocalAddressText(false));
  // The reply carries the unknown command in the connection id field.
  Answer(event.socket, command::kNotUnderstood, packet.command);
}

void tListenerTransport::Prove(const TSock& socket) {
  // Only accepted sockets have a listener to report to; others are ignored.
  const auto* accepted = dynamic_cast<const TServerSock*>(&socket);
  if (accepted == nullptr) return;
  if (auto* listener = Registry().Find<TListenSock>(accepted->ListenerId())) {
    listener->Prove(socket.Id());
  }
}

void tListenerTransport::OnNotAPacket(TSock& socket, const FrameEvent& event) {
  RaiseEvent(ListenerEvent::kNotAPacket, 0,
             socket.GetAddressText(false) + "  Question:" + std::string(event.request_line));
  const Port* port = PortOf(socket);
  // Only HTTP ports answer a non-packet request; on TCP ports the event is raised and nothing is
  // sent.
  if (port != nullptr && port->type == tConnection::Type::kHttp && port->reply_not_a_packet) {
    port->reply_not_a_packet(socket);
  }
}

void tListenerTransport::OnErrorReport(TSock& socket, const TransportPacket& packet) {
  const std::string peer = socket.GetAddressText(false);
  // A report about an unknown or unverified connection is answered with kNoConnection and frees
  // nothing.
  if (PeerConnection(packet.connection_id, peer) == nullptr) {
    SendError(socket.Id(), packet.connection_id, CodeNumber(TransportError::kNoConnection));
    return;
  }
  const std::optional<std::uint32_t> code = PayloadU32(packet);
  if (!code) {
    SendError(socket.Id(), packet.connection_id, CodeNumber(TransportError::kMalformed));
  } else {
    RaiseEvent(ListenerEvent::kPeerError, static_cast<std::int32_t>(*code),
               peer + "  ConnID=" + Num(packet.connection_id));
    SendError(socket.Id(), packet.connection_id, CodeNumber(TransportError::kAcknowledged));
  }
  // Reached with a valid or a malformed code alike, so a verified report always ends the
  // connection.
  FreeConnection(packet.connection_id);
}

void tListenerTransport::OnTest(TSock& socket) {
  Log("Code_Test from:\t" + Addresses(socket));
  // Each test answer carries a fresh unused random id, not yet tied to any connection.
  Answer(socket.Id(), command::kTest, NewConnectionId());
  const Port* port = PortOf(socket);
  RaiseEvent(port != nullptr && port->type == tConnection::Type::kHttp
                 ? ListenerEvent::kTestAnsweredHttp
                 : ListenerEvent::kTestAnsweredTcp,
             0);
}

void tListenerTransport::OnConnect(TSock& socket, const TransportPacket& packet) {
  const std::string peer = socket.GetAddressText(false);
  const std::uint32_t id = packet.connection_id;
  tConnection* connection = PeerConnection(id, peer);
  // Set before the payload check, so a known connection's later answers go to the socket that
  // asked.
  if (connection != nullptr) connection->SetLastSocket(socket.Id());
  const std::optional<std::uint32_t> key = PayloadU32(packet);
  if (!key) {
    SendError(socket.Id(), id, CodeNumber(TransportError::kConnectPayload));
    if (connection != nullptr) FreeConnection(id);
    return;
  }
  // Only this session, only from a peer that answered its challenge, only a real id; an id
  // that belongs to another peer's connection is refused like a busy session.
  const bool allowed = id != 0 && *key == config_.session_number && Verified(*key, peer) &&
                       (connection != nullptr || FindConnection(id) == nullptr) &&
                       (connection == nullptr || connection->Session().Key() == *key);
  if (allowed && connection == nullptr) {
    const Port* port = PortOf(socket);
    const bool http = port != nullptr && port->type == tConnection::Type::kHttp;
    // The port type decides the connection type; an unknown port counts as TCP.
    connection = ConnectionFor(id, *key, http ? tConnection::Type::kHttp : tConnection::Type::kTcp);
    // ConnectionFor may give null, which the refusal below covers.
    if (connection != nullptr) {
      connection->SetLastSocket(socket.Id());
      RaiseEvent(
          http ? ListenerEvent::kConnectionCreatedHttp : ListenerEvent::kConnectionCreatedTcp, 0);
    }
  }
  if (!allowed || connection == nullptr) {
    SendError(socket.Id(), id, CodeNumber(TransportError::kRefused));
    return;
  }
  // Both the connected and the waiting answer come only after the checks passed, so the socket is
  // proven and the timer restarted either way.
  Prove(socket);
  connection->RestartTimer();
  if (connection->Session().Accepts(*connection)) {
    Log("Code_Connect from:\t" + Addresses(socket));
    // Tagging the socket with the id lets HandleBeforeError find the connection from the socket.
    socket.SetConnectionId(static_cast<std::int32_t>(id));
    Answer(socket.Id(), command::kConnect, id, U32Payload(0));
    RaiseEvent(ListenerEvent::kConnected, 0);
    SetCloseWhenEmpty();
  } else {
    connection->CountBusyRefusal();
    // A session that does not accept yet gets kConnectWait and one more counted refusal.
    Answer(socket.Id(), command::kConnectWait, id);
    RaiseEvent(ListenerEvent::kConnectWait, 0);
  }
}

void tListenerTransport::OnChallenge(TSock& socket, const TransportPacket& packet) {
  Log("Code_P2PlistenerChallenge from: " + Addresses(socket));
  const std::uint32_t session = packet.connection_id;
  // A wrong session or challenge is only logged; the peer gets no answer and stays unverified.
  if (session != config_.session_number || !tickets_.ChallengeMatches(session, packet.payload)) {
    Log("Code_P2PlistenerChallenge: wrong AuthTicket");
    return;
  }
  verified_.insert({session, socket.GetAddressText(false)});
  Prove(socket);
  // The answer carries the ticket's response text under the session number.
  const std::string response = tickets_.Response(session);
  Answer(socket.Id(), command::kChallengeAnswer, session,
         {reinterpret_cast<const std::uint8_t*>(response.data()), response.size()});
}

void tListenerTransport::OnData(TSock& socket, const TransportPacket& packet) {
  const std::uint32_t id = packet.connection_id;
  tConnection* connection = PeerConnection(id, socket.GetAddressText(false));
  if (connection == nullptr) {
    SendError(socket.Id(), id, CodeNumber(TransportError::kNoConnection));
    return;
  }
  // 64-bit, so that a counter near the top cannot wrap the comparison.
  const std::uint64_t number = packet.command - std::uint64_t{command::kDataBase};
  const std::uint64_t expected = std::uint64_t{connection->Sequence()} + 1;
  // With sequence 5: packet number 4 or lower is stale, 5 is a repeat, 6 is delivered and becomes
  // the new sequence, and 7 or higher ends the connection.
  if (number + 1 < expected) {
    // Only the socket goes; the connection waits for a fresh one or its inactivity time-out.
    RaiseSocketFailure(socket.Id(), id, CodeNumber(TransportError::kStale));
    Registry().Free(socket.Id());
    return;
  }
  if (number + 1 == expected) {
    connection->SetLastSocket(socket.Id());
    // A repeat is answered on the socket it came from, with the saved packet byte for byte.
    connection->ResendSaved();
    return;
  }
  // A payload that is too long but carries the right number ends the connection as malformed.
  if (number != expected || packet.payload.size() > kMaxDataPayloadBytes) {
    SendError(socket.Id(), id,
              number != expected ? CodeNumber(TransportError::kUnexpectedNumber)
                                 : CodeNumber(TransportError::kMalformed));
    FreeConnection(id);
    return;
  }
  Prove(socket);
  RaiseEvent(ListenerEvent::kDataReceived, static_cast<std::int64_t>(packet.payload.size()));
  // Sequence and socket are updated before Deliver, so an answer sent from DataReceived uses this
  // number and goes to this socket.
  connection->SetSequence(static_cast<std::uint32_t>(number));
  connection->SetLastSocket(socket.Id());
  socket.SetConnectionId(static_cast<std::int32_t>(id));
  connection->Deliver(packet.payload);
}

void tListenerTransport::HandleBeforeError(TSock& socket, int code) {
  // The code is not used; only a connection marked closing is freed before its socket reports the
  // error.
  static_cast<void>(code);
  const auto id = static_cast<std::uint32_t>(socket.ConnectionId());
  const tConnection* connection = FindConnection(id);
  if (id != 0 && connection != nullptr && connection->Closing()) FreeConnection(id);
}

void tListenerTransport::SendError(SockId socket, std::uint32_t connection_id, int code) {
  const TSock* sock = Registry().FindSock(socket);
  RaiseEvent(ListenerEvent::kErrorSent, code,
             (sock != nullptr ? sock->GetAddressText(false) : std::string(kGoneAddress)) +
                 " ConnID=" + Num(connection_id) + " Reason=" + Num(code));
  // Each error sent through this method is raised as kErrorSent before it goes out.
  tTransport::SendError(socket, connection_id, code);
}

void tListenerTransport::SendPacket(SockId socket, std::uint32_t connection_id,
                                    std::span<const std::uint8_t> packet, std::uint32_t sequence) {
  // The payload length is the packet size less the header, 0 for a packet shorter than a header.
  const std::size_t payload =
      packet.size() >= kPacketHeaderBytes ? packet.size() - kPacketHeaderBytes : 0;
  RaiseEvent(ListenerEvent::kDataSent, static_cast<std::int64_t>(payload));
  tTransport::SendPacket(socket, connection_id, packet, sequence);
}

void tListenerTransport::RaiseSocketFailure(SockId socket, std::uint32_t connection_id,
                                            int code) const {
  const TSock* sock = Registry().FindSock(socket);
  RaiseEvent(ListenerEvent::kSocketFailed, code,
             (sock != nullptr ? sock->GetAddressText(false) : std::string(kGoneAddress)) +
                 " ConnID=" + Num(connection_id) + " Errorcode=" + Num(code));
}

void tListenerTransport::OnSocketError(SockId socket, std::uint32_t connection_id, int code) {
  tConnection* connection = FindConnection(connection_id);
  // The code is stored on the connection before it is freed.
  if (connection != nullptr) connection->SetStoredError(code);
  RaiseSocketFailure(socket, connection_id, code);
  // With no such connection only the failure event is raised.
  if (connection != nullptr) FreeConnection(connection_id);
}

void tListenerTransport::CloseAll() {
  // The base closes first; kClosed is raised afterwards.
  tTransport::CloseAll();
  RaiseEvent(ListenerEvent::kClosed, 0);
}

void tListenerTransport::RaiseEvent(ListenerEvent event, std::int64_t value,
                                    std::string_view text) const {
  // With no handler set, events are dropped.
  if (events_) events_(event, value, text);
}

}  // namespace kx::net
