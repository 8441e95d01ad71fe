/*
 * Drives the calling side of a transport. It opens one probe socket for each usable server
 * address, proves the session's ticket to each server, takes one of them, and then sets up and
 * carries a single peer connection over that socket. Start creates the probes and the choice
 * timer. A probe's first frame sends the challenge, and a matching answer either takes that server
 * at once or leaves the choice to the timer. After Take, the Code_Test answer assigns the
 * connection id and sends Code_Connect; from then on HandleDataFrame handles waits, the connect
 * answer, data packets in sequence and error reports. Every failure goes through OnSocketError,
 * which frees the socket and connection and calls CloseAll once no connection is left.
 */
#include "net/caller/caller_transport.h"

#include <algorithm>
#include <string_view>

#include "net/socket_registry.h"
#include "net/tcp_client_sock.h"
#include "net/tcp_via_proxy_client_sock.h"

namespace kx::net {

using foundation::CodeNumber;

namespace {

std::string Num(std::int64_t value) { return std::to_string(value); }

// Compares payload and ticket text byte for byte; different lengths never match.
bool SameBytes(std::span<const std::uint8_t> bytes, std::string_view text) {
  return bytes.size() == text.size() &&
         std::equal(bytes.begin(), bytes.end(), text.begin(),
                    [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
}

// Views the text's bytes without copying, so the span is valid only while text is.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

tCallerTransport::tCallerTransport(SocketRegistry& registry, const tAuthTicketStore& tickets,
                                   LogSink log, EventHandler events, MainFormPoster main_form,
                                   Config config, std::vector<tSocketAddress> addresses)
    : tTransport(registry, std::move(log)),
      events_(std::move(events)),
      tickets_(tickets),
      main_form_(std::move(main_form)),
      config_(std::move(config)),
      addresses_(std::move(addresses)) {}

tCallerTransport::~tCallerTransport() {
  // Timers are stopped first, so none of their callbacks can run into an object being destroyed.
  StopTimers();
  for (const tSocketAddressWithSock& entry : probes_) Registry().Free(entry.socket);
  if (chosen_ != 0) Registry().Free(chosen_);
}

void tCallerTransport::Start() {
  // peks 0 allows both protocols, 1 only TCP, and 2 or 3 only HTTP; 3 also forces GET-only tunnels
  // in MakeSocket. Any other value allows neither, so no probe is made.
  const bool tcp_wanted = config_.peks == 0 || config_.peks == 1;
  const bool http_wanted = config_.peks == 0 || config_.peks == 2 || config_.peks == 3;
  for (const tSocketAddress& address : addresses_) {
    if ((address.Flags() & tSocketAddress::kFlagsNotForSession) != 0) continue;
    if (address.Protocol() == tProtokoll::TCP && tcp_wanted) {
      AddProbe(address, ProbeKind::kTcp);
      // With tvpb set, each TCP address gets a second probe through the proxy, but only when a
      // proxy is configured.
      if (config_.tvpb) {
        if (config_.proxy) {
          AddProbe(address, ProbeKind::kTcpViaProxy);
        } else {
          Log("no actve Proxy set for TcpViaProxy");
        }
      }
    } else if (address.Protocol() == tProtokoll::HTTP && http_wanted) {
      AddProbe(address, ProbeKind::kHttp);
    }
  }
  // The timer starts even when no probe was made. Its first firing then finds nothing answered and
  // waits kSecondChoice, and the second raises kNoServer.
  choice_timer_ = Registry().Reactor().StartOneShot(kFirstChoice, [this] { OnChoiceTimer(); });
  RaiseEvent(CallerEvent::kProbing, 0);
  RaiseEvent(CallerEvent::kWaiting, 0);
}

void tCallerTransport::AddProbe(const tSocketAddress& address, ProbeKind kind) {
  const bool via_proxy = kind == ProbeKind::kTcpViaProxy;
  Log("Setting up caller for\t" + address.Text() + (via_proxy ? "<via Proxy>" : ""));
  // An HTTP probe needs a tunnel setup, unless make_socket builds the sockets.
  if (kind == ProbeKind::kHttp && !config_.tunnel && !config_.make_socket) {
    Log("no HTTP tunnel for\t" + address.Text());
    return;
  }
  tSocketAddressWithSock entry{address, 0, false};
  // Only the entry's copy of the address is tagged, so log lines show which probe went through the
  // proxy; the socket is made from the untagged address.
  if (via_proxy) entry.address.SetTag("via Proxy");
  TClientSock& socket = MakeSocket(address, kind);
  entry.socket = socket.Id();
  probes_.push_back(std::move(entry));

  // One set of handlers for the socket's whole life; they route by what the socket is now, so
  // nothing is replaced while the socket is calling one of them.
  SocketCallbacks callbacks;
  // Frames from the chosen socket take the data path only after Code_Test has assigned the
  // connection id; until then even the chosen socket is handled as a probe.
  callbacks.on_frame = [this](const FrameEvent& event) {
    if (event.socket == chosen_ && connection_id_assigned_) {
      HandleDataFrame(event);
    } else {
      HandleProbeFrame(event);
    }
  };
  // Runs while the socket still exists. A failure of the chosen socket ends the whole caller,
  // while a probe socket just drops out of probes_.
  callbacks.on_before_error = [this](TSock& failed, int code) {
    if (failed.Id() == chosen_) {
      OnSocketError(failed.Id(), connection_id_, code);
      return;
    }
    if (const tSocketAddressWithSock* found = EntryOf(failed.Id())) {
      Log("DoError_PreDestroy2=" + found->address.Text() + " error=" + Num(code));
      RemoveEntry(failed.Id());
    } else {
      Log("DoError_PreDestroy3=" + failed.GetAddressText(false) + " error=" + Num(code));
    }
  };
  callbacks.on_error = [this](SockId failed, std::int32_t, int code) {
    if (failed == chosen_) return;  // handled before the socket went
    if (const tSocketAddressWithSock* found = EntryOf(failed)) {
      Log("DoError_probing target=" + found->address.Text() + " error=" + Num(code));
      RemoveEntry(failed);
    } else {
      Log("DoError_probing error=" + Num(code));
    }
  };
  socket.SetCallbacks(std::move(callbacks));
  socket.Open(address.HostText());
}

TClientSock& tCallerTransport::MakeSocket(const tSocketAddress& address, ProbeKind kind) {
  // A configured factory replaces all three socket kinds.
  if (config_.make_socket) return config_.make_socket(Registry(), address, kind);
  switch (kind) {
    case ProbeKind::kTcpViaProxy:
      return Registry().Create<tTcpViaProxyClientSock>(address.Port(), *config_.proxy);
    case ProbeKind::kHttp: {
      // Works on a copy of the tunnel setup, so setting force_get_only for peks 3 leaves config_
      // unchanged.
      tunnel::TunnelClientSetup setup = *config_.tunnel;
      setup.force_get_only = config_.peks == 3;
      return Registry().Create<tunnel::tHttpClientSock>(address.Port(), setup);
    }
    case ProbeKind::kTcp:
      break;
  }
  return Registry().Create<tTCPClientSock>(address.Port());
}

tSocketAddressWithSock* tCallerTransport::EntryOf(SockId socket) {
  for (tSocketAddressWithSock& entry : probes_) {
    if (entry.socket == socket) return &entry;
  }
  return nullptr;
}

void tCallerTransport::RemoveEntry(SockId socket) {
  std::erase_if(probes_, [socket](const auto& entry) { return entry.socket == socket; });
}

// A preferred probe's answer takes the server at once. With peks 2 or 3 there are only HTTP
// probes, so every answer counts as preferred.
bool tCallerTransport::Preferred(const tSocketAddressWithSock& entry) const {
  return entry.address.Protocol() == tProtokoll::TCP || config_.peks >= 2;
}

void tCallerTransport::HandleProbeFrame(const FrameEvent& event) {
  TSock* socket = Registry().FindSock(event.socket);
  // Frames from sockets already freed, or arriving after the caller has finished, are ignored.
  if (socket == nullptr || finished_) return;
  // A frame without data is taken to mean the socket has connected, which starts the challenge.
  if (!event.has_data) {
    OnProbeConnected(*socket);
    return;
  }
  const DecodedPacket decoded = DecodePacket(event.body);
  const bool answers_test =
      decoded.verdict == PacketVerdict::kPacket && decoded.packet.command == command::kTest;
  if (server_taken_ && event.socket == chosen_ && !answers_test) {
    // The taken server refused or garbled its answer to Code_Test: it ends the caller with a
    // code rather than leaving it waiting.
    HandleDataFrame(event);
    return;
  }
  // A garbled answer from a probe drops only that probe.
  if (decoded.verdict != PacketVerdict::kPacket) {
    RemoveEntry(event.socket);
    Registry().Free(event.socket);
    return;
  }
  if (decoded.packet.command == command::kChallengeAnswer) {
    OnChallengeAnswer(event.socket, decoded.packet);
  } else if (answers_test && event.socket == chosen_) {
    OnTestAnswer(*socket, decoded.packet);
  }
}

void tCallerTransport::OnProbeConnected(TSock& socket) {
  const std::string challenge = tickets_.Challenge(config_.session_number);
  // The challenge must be non-empty and fit into one packet payload.
  if (challenge.empty() || challenge.size() > kMaxPayloadBytes) {
    // Without a usable ticket there is nothing to prove; the probe drops out.
    Log("Code_P2PlistenerChallenge:\tno AuthTicket");
    RemoveEntry(socket.Id());
    Registry().Free(socket.Id());
    return;
  }
  Registry().SendFrameTo(
      socket.Id(), EncodePacket(command::kChallenge, config_.session_number, AsBytes(challenge)),
      false);
  Log("TCPconnection established with:\t" + socket.GetAddressText(false));
  RaiseEvent(CallerEvent::kProbeConnected, 0);
}

void tCallerTransport::OnChallengeAnswer(SockId socket, const TransportPacket& packet) {
  tSocketAddressWithSock* entry = EntryOf(socket);
  if (entry == nullptr) return;
  const std::string response = tickets_.Response(config_.session_number);
  // An empty response (no ticket) never matches: an empty payload proves nothing.
  if (packet.connection_id != config_.session_number || response.empty() ||
      !SameBytes(packet.payload, response)) {
    Log("Code_P2PlistenerResponse:\twrong AuthTicket");
    return;
  }
  Log("Code_P2PlistenerResponse from:\t" + entry->address.Text());
  entry->answered = true;
  // Before the choice timer first fires, only preferred probes win. After that, any probe that
  // answers is taken at once. Example: with peks 0, an HTTP probe answering before kFirstChoice
  // waits, while one answering after it is taken.
  if (!server_taken_ && (choice_firings_ > 0 || Preferred(*entry))) Take(socket);
}

void tCallerTransport::OnChoiceTimer() {
  // Cleared first, so the StopTimer in Take does not cancel a timer that has already fired.
  choice_timer_ = 0;
  ++choice_firings_;
  if (server_taken_ || finished_) return;
  // On the first firing, an answered TCP probe flagged preferred wins; failing that, the last
  // answered probe found wins. With none, the probes get kSecondChoice more.
  if (choice_firings_ == 1) {
    const tSocketAddressWithSock* flagged = nullptr;
    const tSocketAddressWithSock* any = nullptr;
    for (const tSocketAddressWithSock& entry : probes_) {
      // A probe whose server closed it silently is as good as failed.
      if (!entry.answered || Registry().FindSock(entry.socket) == nullptr) continue;
      any = &entry;
      if (entry.address.Protocol() == tProtokoll::TCP &&
          (entry.address.Flags() & tSocketAddress::kFlagPreferred) != 0) {
        flagged = &entry;
      }
    }
    const tSocketAddressWithSock* pick = flagged != nullptr ? flagged : any;
    if (pick != nullptr) {
      Take(pick->socket);
    } else {
      choice_timer_ = Registry().Reactor().StartOneShot(kSecondChoice, [this] { OnChoiceTimer(); });
    }
    return;
  }
  // On the second firing no server has been taken, so the caller reports that none is available.
  Log("no kommserver available");
  RaiseEvent(CallerEvent::kNoServer, 0);
}

void tCallerTransport::Take(SockId socket) {
  StopTimer(choice_timer_);
  const tSocketAddressWithSock* entry = EntryOf(socket);
  // A socket no longer in probes_, because it has already dropped out, cannot be taken.
  if (entry == nullptr) return;
  // Copied because probes_ is erased below, which would leave entry dangling.
  const tSocketAddress address = entry->address;
  Log("Taking kommserver:\t" + address.Text());
  RaiseEvent(CallerEvent::kServerTaken, 0);
  RaiseEvent(address.Protocol() == tProtokoll::HTTP ? CallerEvent::kReachedByHttp
                                                    : CallerEvent::kReachedByTcp,
             0);
  // Set before Code_Test is sent, so that HandleProbeFrame routes the answer to OnTestAnswer.
  chosen_ = socket;
  server_taken_ = true;
  // Code_Test goes out with connection id 0, since the server assigns the id in its answer.
  SendOrFail(socket, 0, EncodePacket(command::kTest, 0));
  for (const tSocketAddressWithSock& other : probes_) {
    if (other.socket == socket) continue;
    Log("Canceling\t" + other.address.Text());
    Registry().Free(other.socket);
  }
  // Keeps only the taken entry, so OnTestAnswer and later log lines can still find its address.
  std::erase_if(probes_, [socket](const auto& other) { return other.socket != socket; });
  if (main_form_) main_form_(kWMTransportConnected);
  WatchChosenSocket();
}

void tCallerTransport::OnTestAnswer(TSock& socket, const TransportPacket& packet) {
  StopTimer(choice_timer_);
  const tSocketAddressWithSock* entry = EntryOf(socket.Id());
  Log("Code_Test from:\t" +
      (entry != nullptr ? entry->address.Text() : socket.GetAddressText(false)));
  // The connection id comes from the server's answer. Once connection_id_assigned_ is set, this
  // socket's frames take the data path.
  connection_id_ = packet.connection_id;
  connection_id_assigned_ = true;
  socket.SetConnectionId(static_cast<std::int32_t>(connection_id_));
  RaiseEvent(CallerEvent::kConnectionIdAssigned, connection_id_);
  RaiseEvent(CallerEvent::kConnectSent, config_.session_number);
  SendConnect(socket.Id(), connection_id_);
}

void tCallerTransport::SendConnect(SockId socket, std::uint32_t connection_id) {
  SendOrFail(socket, connection_id,
             EncodePacket(command::kConnect, connection_id, U32Payload(config_.session_number)));
}

void tCallerTransport::HandleDataFrame(const FrameEvent& event) {
  if (finished_) return;
  TSock* socket = Registry().FindSock(event.socket);
  if (socket == nullptr) {
    OnSocketError(event.socket, connection_id_, CodeNumber(CallerError::kSocketGone));
    return;
  }
  // Only client sockets can carry the connection.
  if (dynamic_cast<TClientSock*>(socket) == nullptr) {
    OnSocketError(event.socket, connection_id_, CodeNumber(CallerError::kNotAClient));
    return;
  }
  if (!event.has_data) {
    OnSocketError(event.socket, connection_id_, CodeNumber(CallerError::kNoPacket));
    return;
  }
  const DecodedPacket decoded = DecodePacket(event.body);
  if (decoded.verdict != PacketVerdict::kPacket) {
    OnSocketError(
        event.socket, connection_id_,
        CodeNumber(decoded.verdict == PacketVerdict::kNotAPacket ? CallerError::kNotAPacket
                                                                 : CallerError::kLength));
    return;
  }
  const TransportPacket& packet = decoded.packet;
  // An error report with a 4-byte code ends the caller. kPeerError carries the code, and
  // OnSocketError is called with 0, so no kSocketFailed is raised.
  if (packet.command == command::kErrorReport || packet.command == command::kErrorReport2) {
    const std::optional<std::uint32_t> code = PayloadU32(packet);
    if (!code) {
      OnSocketError(event.socket, connection_id_, CodeNumber(CallerError::kLength));
      return;
    }
    RaiseEvent(CallerEvent::kPeerError, static_cast<std::int32_t>(*code));
    OnSocketError(event.socket, connection_id_, 0);
    return;
  }
  // The socket knows which connection it carries; the packet's field is not trusted.
  TransportPacket own = packet;
  own.connection_id = static_cast<std::uint32_t>(socket->ConnectionId());
  if (packet.command == command::kConnectWait) {
    OnWait(event.socket, own);
  } else if (packet.command == command::kConnect) {
    OnConnectAnswer(event.socket, own);
  } else if (packet.command >= command::kDataBase) {
    OnData(event.socket, own);
  } else if (packet.command == command::kNotUnderstood) {
    // Only logged, never answered, so two sides that do not understand each other cannot keep
    // sending kNotUnderstood back and forth.
    Log("unknown tPacket command: " + Num(packet.connection_id));
  } else {
    // Any other command is answered with kNotUnderstood, carrying that command number.
    SendOrFail(event.socket, own.connection_id,
               EncodePacket(command::kNotUnderstood, packet.command));
  }
}

// A wait may only come before the connection exists, and it must have no payload.
void tCallerTransport::OnWait(SockId socket, const TransportPacket& packet) {
  if (FindConnection(packet.connection_id) != nullptr) {
    OnSocketError(socket, packet.connection_id, CodeNumber(CallerError::kWaitExists));
    return;
  }
  if (!packet.payload.empty()) {
    OnSocketError(socket, packet.connection_id, CodeNumber(CallerError::kWaitPayload));
    return;
  }
  StopTimer(retry_timer_);
  // retry_pending_ tells CloseAll to report to the server that this side gives up, and to free the
  // pending connection.
  retry_pending_ = true;
  retry_socket_ = socket;
  retry_connection_ = packet.connection_id;
  // Example: bpki 500 repeats Code_Connect after 500 ms; bpki 0 or less uses kDefaultRetry.
  const auto interval = config_.bpki > 0 ? std::chrono::milliseconds(config_.bpki) : kDefaultRetry;
  retry_timer_ = Registry().Reactor().StartOneShot(interval, [this] {
    retry_timer_ = 0;
    SendConnect(retry_socket_, retry_connection_);
  });
  RaiseEvent(CallerEvent::kWaiting, 0);
}

void tCallerTransport::OnConnectAnswer(SockId socket, const TransportPacket& packet) {
  const TSock* sock = Registry().FindSock(socket);
  Log("Code_connect from:\t" + (sock != nullptr ? sock->GetAddressText(false) : std::string()));
  // Any answer to Code_Connect ends the pending retry, including one that fails below.
  StopTimer(retry_timer_);
  retry_pending_ = false;
  const std::uint32_t id = packet.connection_id;
  if (FindConnection(id) != nullptr) {
    OnSocketError(socket, id, CodeNumber(CallerError::kConnectExists));
    return;
  }
  // The payload must be exactly one 32-bit key.
  const std::optional<std::uint32_t> key = PayloadU32(packet);
  if (!key) {
    OnSocketError(socket, id, CodeNumber(CallerError::kConnectPayload));
    return;
  }
  // The connection type follows the socket's class: an HTTP tunnel socket gives an HTTP
  // connection.
  const bool http = dynamic_cast<const tunnel::tHttpClientSock*>(sock) != nullptr;
  tConnection* connection =
      ConnectionFor(id, *key, http ? tConnection::Type::kHttp : tConnection::Type::kTcp);
  // A connection the session refuses is freed again before the caller fails.
  if (connection == nullptr || !connection->Session().Accepts(*connection)) {
    if (connection != nullptr) FreeConnection(id);
    OnSocketError(socket, id, CodeNumber(CallerError::kSessionRefused));
    return;
  }
  connection->SetLastSocket(socket);
  RaiseEvent(CallerEvent::kConnected, 0);
  SetCloseWhenEmpty();
  if (config_.answerer) {
    // Polls for the peer's first cycle; the session speaks only when that arrives.
    connection->SetSequence(0);
    connection->SendData({});
    return;
  }
  // The side that is not the answerer starts at sequence 1, and the session gets an empty delivery
  // at once.
  connection->SetSequence(1);
  connection->Deliver({});
}

void tCallerTransport::OnData(SockId socket, const TransportPacket& packet) {
  tConnection* connection = FindConnection(packet.connection_id);
  if (connection == nullptr) {
    OnSocketError(socket, packet.connection_id, CodeNumber(CallerError::kNoConnection));
    return;
  }
  if (packet.payload.size() > kMaxDataPayloadBytes) {
    OnSocketError(socket, packet.connection_id, CodeNumber(CallerError::kLength));
    return;
  }
  // 64-bit, so that a counter near the top cannot wrap the comparison. The answerer's packet s
  // is answered by the peer's packet s + 1.
  const std::uint64_t number = packet.command;
  const std::uint64_t expected = connection->Sequence() + (config_.answerer ? 1u : 0u);
  connection->SetLastSocket(socket);
  // Example for the non-answerer at Sequence() 1: command kDataBase + 1 is the next packet, which
  // is delivered and moves the sequence to 2. kDataBase + 0 repeats the previous one and causes a
  // resend. Anything else fails the caller.
  if (number == command::kDataBase - 1 + expected) {
    // The answer to our previous packet again: ours was lost on the way, so it goes again.
    connection->ResendSaved();
  } else if (number == command::kDataBase + expected) {
    RaiseEvent(CallerEvent::kDataReceived, static_cast<std::int64_t>(packet.payload.size()));
    connection->SetSequence(connection->Sequence() + 1);
    connection->Deliver(packet.payload);
  } else {
    OnSocketError(socket, packet.connection_id, CodeNumber(CallerError::kOutOfSequence));
  }
}

void tCallerTransport::SendError(SockId socket, std::uint32_t connection_id, int code) {
  // The event is raised before the send, so it appears even when the send then fails.
  RaiseEvent(CallerEvent::kErrorSent, code);
  SendOrFail(socket, connection_id,
             EncodePacket(command::kErrorReport, connection_id,
                          U32Payload(static_cast<std::uint32_t>(code))));
}

void tCallerTransport::SendPacket(SockId socket, std::uint32_t connection_id,
                                  std::span<const std::uint8_t> packet, std::uint32_t sequence) {
  static_cast<void>(sequence);
  // The payload size for the event; a packet shorter than the header counts as 0.
  const std::size_t payload =
      packet.size() >= kPacketHeaderBytes ? packet.size() - kPacketHeaderBytes : 0;
  RaiseEvent(CallerEvent::kDataSent, static_cast<std::int64_t>(payload));
  SendOrFail(socket, connection_id, packet);
}

void tCallerTransport::SendOrFail(SockId socket, std::uint32_t connection_id,
                                  std::span<const std::uint8_t> packet) {
  // A failed send schedules the failure, unless the caller has already finished.
  if (Registry().SendFrameTo(socket, packet, false) || finished_) return;
  FailSoon(socket, connection_id, CodeNumber(CallerError::kSocketGone));
}

void tCallerTransport::FailSoon(SockId socket, std::uint32_t connection_id, int code) {
  // On the next dispatch: the send may come from inside a connection that the failure frees.
  if (fail_timer_ != 0) return;
  // The arguments are captured by value because the caller's arguments are gone when the timer
  // fires.
  fail_timer_ = Registry().Reactor().StartOneShot(std::chrono::milliseconds(0), [=, this] {
    fail_timer_ = 0;
    OnSocketError(socket, connection_id, code);
  });
}

void tCallerTransport::WatchChosenSocket() {
  StopTimer(watch_timer_);
  // Polls for the chosen socket disappearing without any error callback having reported it.
  watch_timer_ = Registry().Reactor().StartRepeating(kSocketWatch, [this] {
    if (finished_ || Registry().FindSock(chosen_) != nullptr) return;
    OnSocketError(chosen_, connection_id_, CodeNumber(CallerError::kSocketGone));
  });
}

void tCallerTransport::OnSocketError(SockId socket, std::uint32_t connection_id, int code) {
  if (finished_) return;
  Registry().Free(socket);
  // Code 0 marks an end the peer reported, so no socket failure is raised for it.
  if (code != 0) RaiseEvent(CallerEvent::kSocketFailed, code);
  if (FindConnection(connection_id) != nullptr) FreeConnection(connection_id);
  // Without a connection (or once the last one is gone) nothing can go on.
  if (!finished_ && ConnectionCount() == 0) CloseAll();
}

void tCallerTransport::CloseAll() {
  if (finished_) return;
  // Set first, so that OnSocketError and the frame handlers called during the close return at
  // once.
  finished_ = true;
  tTransport::CloseAll();
  StopTimers();
  RaiseEvent(CallerEvent::kClosed, 0);
  if (retry_pending_) {
    retry_pending_ = false;
    // Tells the server this side gives up waiting for the peer.
    if (Registry().FindSock(retry_socket_) != nullptr)
      SendError(retry_socket_, retry_connection_, 0);
    FreeConnection(retry_connection_);
  }
}

void tCallerTransport::StopTimer(platform::Reactor::TimerId& timer) {
  // A zero id means no timer is running; the id is reset either way, so calling this again does
  // nothing.
  if (timer != 0) Registry().Reactor().CancelTimer(timer);
  timer = 0;
}

void tCallerTransport::StopTimers() {
  StopTimer(choice_timer_);
  StopTimer(retry_timer_);
  StopTimer(watch_timer_);
  StopTimer(fail_timer_);
}

void tCallerTransport::RaiseEvent(CallerEvent event, std::int64_t value) const {
  // Events are dropped when no handler is set.
  if (events_) events_(event, value, {});
}

}  // namespace kx::net
