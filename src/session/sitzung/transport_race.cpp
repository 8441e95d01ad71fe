/*
 * Runs the two transports side by side. StartCaller and StartListener each build one transport
 * from the shared registry, ticket store, log and handlers, hook it to no_session, and start it.
 * When one connects, CallerWon or ListenerWon closes and frees the other while switching_ is
 * raised, so Switching tells its events apart. Close acts on whichever transports exist. Free,
 * also run by the destructor, releases the listener before the caller.
 */
#include "session/sitzung/transport_race.h"

#include <utility>

namespace kx::session::sitzung {

TransportRace::TransportRace(net::SocketRegistry& registry, const platform::Clock& clock,
                             platform::SecureRandom& random, const net::tAuthTicketStore& tickets,
                             net::LogSink log, Handlers handlers)
    : registry_(registry),
      clock_(clock),
      random_(random),
      tickets_(tickets),
      log_(std::move(log)),
      handlers_(std::move(handlers)) {}

TransportRace::~TransportRace() { Free(); }

void TransportRace::StartCaller(net::tCallerTransport::Config config,
                                std::vector<net::tSocketAddress> addresses) {
  caller_ = std::make_unique<net::tCallerTransport>(registry_, tickets_, log_, handlers_.caller,
                                                    handlers_.main_form, std::move(config),
                                                    std::move(addresses));
  caller_->SetNoSessionHook(handlers_.no_session);
  caller_->Start();
}

void TransportRace::StartListener(ListenerSetup setup) {
  // The TCP port is always added. The chain table is made only with an HTTP port, before that
  // port, which is given it.
  setup.config.ports.push_back(net::tListenerTransport::TcpPort(setup.tcp_port));
  if (setup.http_port) {
    chains_ = std::make_unique<net::tunnel::ChainTable>(clock_, random_);
    setup.config.ports.push_back(net::tListenerTransport::HttpPort(*setup.http_port, *chains_));
  }
  listener_ = std::make_unique<net::tListenerTransport>(
      registry_, random_, tickets_, log_, handlers_.listener, std::move(setup.config));
  listener_->SetNoSessionHook(handlers_.no_session);
  listener_->Start();
}

bool TransportRace::CallerWon() {
  if (listener_ == nullptr) return false;
  switching_ = true;
  Log("shutting down listener");
  // listener_ is moved out first, so Listener() already returns null while the old one closes and
  // is freed.
  std::unique_ptr<net::tListenerTransport> listener = std::move(listener_);
  listener->CloseAll();
  listener.reset();
  // The chain table goes only after the listener that was given it.
  chains_.reset();
  switching_ = false;
  return true;
}

bool TransportRace::ListenerWon() {
  if (caller_ == nullptr) return false;
  switching_ = true;
  Log("shutting down caller");
  std::unique_ptr<net::tCallerTransport> caller = std::move(caller_);
  caller->CloseAll();
  caller.reset();
  switching_ = false;
  return true;
}

// Null transports are skipped, so Close works after either side has won or been freed.
void TransportRace::Close(bool at_once) {
  for (net::tTransport* transport : {static_cast<net::tTransport*>(caller_.get()),
                                     static_cast<net::tTransport*>(listener_.get())}) {
    if (transport == nullptr) continue;
    if (at_once) {
      transport->CloseAll();
    } else {
      transport->CloseGracefully();
    }
  }
}

void TransportRace::Free() {
  listener_.reset();
  caller_.reset();
}

void TransportRace::Log(std::string_view line) const {
  if (log_) log_(line);
}

}  // namespace kx::session::sitzung
