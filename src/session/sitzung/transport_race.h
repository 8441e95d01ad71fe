#pragma once
// The session's two ways to the peer: the caller, which reaches it through a communication
// server, and with ptpb the listener, which waits for the peer's direct call. Both start at once;
// the first to connect wins, and the other is closed and freed at once without ending the
// session: while it closes (Switching) its events mean nothing.
//
// The race owns both transports and the listener's HTTP chain table. Freeing them calls back into
// the session through their connections, so the session frees the race's transports first (Free).
// Main thread only; everything borrowed must outlive the race.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "net/caller/caller_transport.h"
#include "net/log_sink.h"
#include "net/socket_address.h"
#include "net/socket_registry.h"
#include "net/transport/auth_ticket_store.h"
#include "net/transport/listener_transport.h"
#include "net/tunnel/chain_table.h"
#include "platform/clock.h"
#include "platform/secure_random.h"

namespace kx::session::sitzung {

class TransportRace {
 public:
  struct Handlers {
    net::tCallerTransport::EventHandler caller;
    net::tListenerTransport::EventHandler listener;
    net::tCallerTransport::MainFormPoster main_form;
    // Makes the session's transport session for a Code_Connect (see net::tTransport).
    net::tTransport::NoSessionHook no_session;
  };
  struct ListenerSetup {
    net::tListenerTransport::Config config;  // its ports get the frame port and the HTTP port
    std::uint16_t tcp_port = 0;
    std::optional<std::uint16_t> http_port;  // none: no HTTP port
  };

  TransportRace(net::SocketRegistry& registry, const platform::Clock& clock,
                platform::SecureRandom& random, const net::tAuthTicketStore& tickets,
                net::LogSink log, Handlers handlers);
  ~TransportRace();
  TransportRace(const TransportRace&) = delete;
  TransportRace& operator=(const TransportRace&) = delete;

  void StartCaller(net::tCallerTransport::Config config,
                   std::vector<net::tSocketAddress> addresses);
  void StartListener(ListenerSetup setup);

  // The caller connected: a listener still running is closed ("shutting down listener").
  // True when there was one.
  bool CallerWon();
  // The listener connected: a caller still running is closed ("shutting down caller").
  bool ListenerWon();
  bool Switching() const { return switching_; }

  // Closes what runs, gracefully (open connections are marked closing) or at once.
  void Close(bool at_once);
  // Frees both transports, the listener first.
  void Free();

  const net::tCallerTransport* Caller() const { return caller_.get(); }
  const net::tListenerTransport* Listener() const { return listener_.get(); }

 private:
  void Log(std::string_view line) const;

  net::SocketRegistry& registry_;
  const platform::Clock& clock_;
  platform::SecureRandom& random_;
  const net::tAuthTicketStore& tickets_;
  const net::LogSink log_;
  const Handlers handlers_;
  std::unique_ptr<net::tunnel::ChainTable> chains_;
  std::unique_ptr<net::tCallerTransport> caller_;
  std::unique_ptr<net::tListenerTransport> listener_;
  bool switching_ = false;
};

}  // namespace kx::session::sitzung
