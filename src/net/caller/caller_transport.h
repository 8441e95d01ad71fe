#pragma once
// tCallerTransport: the side that calls a communication server (or a listening peer). It is
// given the server addresses the mediation server handed out, probes all usable ones at once,
// proves to each with the session's ticket that it belongs to the session (command 42, answer
// 43), takes one server, asks it for a connection id (Code_Test) and for the connection to the
// peer (Code_Connect, repeated while the server answers "wait"), and then carries data packets:
// it sends packet s, awaits the answer s, and sends its saved packet s again when the answer to
// the previous one (s - 1) arrives a second time. As the relay's answerer (Config::answerer) it
// opens with the empty packet 1000 and then answers each cycle the peer sends.
//
// Choosing. A TCP server that answers the challenge is taken at once; an HTTP server only when
// the setting peks is 2 or more. Otherwise the choice timer decides 1500 ms after Start: the
// last answered TCP entry with flag bit 1, else the last answered entry of any kind. With no
// answer yet it fires once more 13500 ms later and then gives up with kNoServer; an answer that
// arrives in between is taken at once.
//
// Events: CallerEvent (caller_event.h) names them and the value each carries.
//
// Codes of the taken socket (kSocketFailed, then kClosed): CallerError (caller_error.h). Socket
// failures report the socket's own code. A taken socket that disappears without a failure (the
// server closed it) is found within kSocketWatch, or at once when something is sent to it, and
// ends the caller with 996 instead of leaving it waiting.
//
// Ownership: the caller owns its probing and chosen sockets and its timers and frees them when
// it is destroyed. The registry, the ticket store and the tunnel set-up must outlive it. Events
// and the main-form hook run on the loop thread and must not destroy the caller while they run.
// Threads: loop thread only (HTTP sockets run their requests on their own workers).

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "http/proxy_settings.h"
#include "net/caller/caller_error.h"
#include "net/caller/caller_event.h"
#include "net/caller/socket_address_with_sock.h"
#include "net/client_sock.h"
#include "net/socket_address.h"
#include "net/transport/auth_ticket_store.h"
#include "net/transport/transport.h"
#include "net/transport/transport_packet.h"
#include "net/tunnel/http_client_sock.h"
#include "platform/reactor.h"

namespace kx::net {

class tCallerTransport final : public tTransport {
 public:
  // The message the main form gets once a server is taken.
  static constexpr int kWMTransportConnected = 1042;
  static constexpr std::chrono::milliseconds kFirstChoice{1500};
  static constexpr std::chrono::milliseconds kSecondChoice{13500};
  // The connect retry interval when the setting bpki is 0.
  static constexpr std::chrono::milliseconds kDefaultRetry{1500};
  static constexpr std::chrono::milliseconds kSocketWatch{1000};

  enum class ProbeKind { kTcp, kTcpViaProxy, kHttp };
  // Makes and registers the (unopened) socket for a probe; tests give their own.
  using SocketMaker = std::function<TClientSock&(SocketRegistry& registry,
                                                 const tSocketAddress& address, ProbeKind kind)>;
  using EventHandler =
      std::function<void(CallerEvent event, std::int64_t value, std::string_view text)>;
  // Hands a message to the main form's queue (the caller posts kWMTransportConnected).
  using MainFormPoster = std::function<void(int message)>;

  struct Config {
    std::uint32_t session_number = 0;
    int peks = 0;       // 0 TCP and HTTP, 1 TCP only, 2 HTTP only, 3 HTTP GET-only
    int bpki = 0;       // connect retry interval in ms; 0 means kDefaultRetry
    bool tvpb = false;  // also probe each TCP address through the proxy's CONNECT
    std::optional<http::ProxySetting> proxy;  // the proxy setting in use, when there is one
    // What HTTP probes need; without it HTTP addresses are skipped with a log line.
    std::optional<tunnel::TunnelClientSetup> tunnel;
    SocketMaker make_socket;  // empty: the real socket classes
    // The relay's answerer part (the participant): the first data packet is 1000 and empty,
    // and every later packet k answers the peer's cycle k, which arrives as packet k. The
    // default is the speaker, whose packet k is answered by packet k.
    bool answerer = false;
  };

  tCallerTransport(SocketRegistry& registry, const tAuthTicketStore& tickets, LogSink log,
                   EventHandler events, MainFormPoster main_form, Config config,
                   std::vector<tSocketAddress> addresses);
  ~tCallerTransport() override;

  // Opens the probes, starts the choice timer, raises kProbing and then kWaiting.
  void Start();

  // The probe list (answered flags, socket ids), the chosen socket and whether one is taken.
  const std::vector<tSocketAddressWithSock>& Probes() const { return probes_; }
  SockId ChosenSocket() const { return chosen_; }
  bool ServerTaken() const { return server_taken_; }
  // True once the caller has closed (kClosed); it then does nothing more.
  bool Finished() const { return finished_; }

  // The frame handlers of probing and taken sockets; public so that tests and the fuzz target
  // can drive them with frames on sockets of their own.
  void HandleProbeFrame(const FrameEvent& event);
  void HandleDataFrame(const FrameEvent& event);

  void SendError(SockId socket, std::uint32_t connection_id, int code) override;
  void SendPacket(SockId socket, std::uint32_t connection_id, std::span<const std::uint8_t> packet,
                  std::uint32_t sequence) override;
  void OnSocketError(SockId socket, std::uint32_t connection_id, int code) override;
  void CloseAll() override;

 private:
  void AddProbe(const tSocketAddress& address, ProbeKind kind);
  TClientSock& MakeSocket(const tSocketAddress& address, ProbeKind kind);
  tSocketAddressWithSock* EntryOf(SockId socket);
  void RemoveEntry(SockId socket);
  bool Preferred(const tSocketAddressWithSock& entry) const;

  void OnProbeConnected(TSock& socket);
  void OnChallengeAnswer(SockId socket, const TransportPacket& packet);
  void OnTestAnswer(TSock& socket, const TransportPacket& packet);
  void OnChoiceTimer();
  void Take(SockId socket);

  // Data handler steps.
  void OnWait(SockId socket, const TransportPacket& packet);
  void OnConnectAnswer(SockId socket, const TransportPacket& packet);
  void OnData(SockId socket, const TransportPacket& packet);
  void SendConnect(SockId socket, std::uint32_t connection_id);

  // Sends a packet, or ends the caller with 996 on the next dispatch when the socket is gone.
  void SendOrFail(SockId socket, std::uint32_t connection_id, std::span<const std::uint8_t> packet);
  void FailSoon(SockId socket, std::uint32_t connection_id, int code);
  void WatchChosenSocket();
  void StopTimer(platform::Reactor::TimerId& timer);
  void StopTimers();
  void RaiseEvent(CallerEvent event, std::int64_t value) const;

  const EventHandler events_;
  const tAuthTicketStore& tickets_;
  const MainFormPoster main_form_;
  const Config config_;
  const std::vector<tSocketAddress> addresses_;
  std::vector<tSocketAddressWithSock> probes_;
  SockId chosen_ = 0;
  std::uint32_t connection_id_ = 0;      // from the Code_Test answer
  bool connection_id_assigned_ = false;  // from then on the chosen socket carries data
  bool server_taken_ = false;
  bool finished_ = false;

  platform::Reactor::TimerId choice_timer_ = 0;
  int choice_firings_ = 0;
  platform::Reactor::TimerId retry_timer_ = 0;
  bool retry_pending_ = false;  // from "wait" until the Code_Connect answer
  SockId retry_socket_ = 0;
  std::uint32_t retry_connection_ = 0;
  platform::Reactor::TimerId watch_timer_ = 0;
  platform::Reactor::TimerId fail_timer_ = 0;
};

}  // namespace kx::net
