// kx-relay: the communication server of a deployment.
//
//   kx-relay --keys FILE --deployment FILE --mediation URL
//            --listen-tcp HOST:PORT --listen-http HOST:PORT
//            [--max-unproven N] [--max-unproven-per-address N] [--request-deadline-ms N]
//
// --keys is the service key file (server.keys) the relay's own "/kxserver" answers with, so the
// consultant program signs in at the relay as at the mediation service; --deployment is the
// deployment file whose client keys the relay uses to ask the mediation service at URL. Prints
// "listening on HOST:TCPPORT HOST:HTTPPORT" once ready (port 0 picks a free port) and ends
// cleanly on SIGTERM or SIGINT. See docs/relay.md.

#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <string>
#include <thread>

#include "config/deployment_file.h"
#include "foundation/int_text.h"
#include "http/http_context.h"
#include "mediation/rpc/client_keys.h"
#include "mediation/rpc/http_rpc_client_request_dispatcher_win_inet.h"
#include "mediation/rpc/http_rpc_client_runtime.h"
#include "mediation/rpc/rpc_crypto.h"
#include "net/socket_registry.h"
#include "net/thread_name_lookup.h"
#include "net/transport/auth_ticket_store.h"
#include "platform/reactor.h"
#include "platform/stop_signals.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"
#include "relay/log_throttle.h"
#include "relay/mediation_session_check.h"
#include "relay/relay_rpc.h"
#include "relay/relay_server.h"
#include "relay/rpc_worker.h"
#include "relay/ticket_book.h"
#include "relay/ticket_registration.h"
#include "rpc_server/server_keys.h"

namespace {

using namespace kx;

struct Options {
  std::string keys;
  std::string deployment;
  std::string mediation;
  relay::RelayServer::Config listen;
  bool tcp_given = false;
  bool http_given = false;
};

int Usage() {
  std::cerr << "usage: kx-relay --keys FILE --deployment FILE --mediation URL"
               " --listen-tcp HOST:PORT --listen-http HOST:PORT [--max-unproven N]"
               " [--max-unproven-per-address N] [--request-deadline-ms N]\n";
  return 2;
}

bool ParseArguments(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (arg == "--keys") {
      options.keys = value;
    } else if (arg == "--deployment") {
      options.deployment = value;
    } else if (arg == "--mediation") {
      options.mediation = value;
    } else if (arg == "--max-unproven" || arg == "--max-unproven-per-address" ||
               arg == "--request-deadline-ms") {
      const auto number = foundation::TryStrToInt(value);
      if (!number || *number <= 0) return false;
      auto& limits = options.listen.unproven;
      if (arg == "--max-unproven") {
        limits.total = static_cast<std::size_t>(*number);
      } else if (arg == "--max-unproven-per-address") {
        limits.per_source = static_cast<std::size_t>(*number);
      } else {
        limits.deadline = std::chrono::milliseconds(*number);
      }
    } else if (arg == "--listen-tcp" || arg == "--listen-http") {
      const auto endpoint = relay::ParseEndpoint(value);
      if (!endpoint) return false;
      (arg == "--listen-tcp" ? options.listen.tcp : options.listen.http) = *endpoint;
      (arg == "--listen-tcp" ? options.tcp_given : options.http_given) = true;
    } else {
      return false;
    }
  }
  return !options.keys.empty() && !options.deployment.empty() && !options.mediation.empty() &&
         options.tcp_given && options.http_given;
}

int Serve(const Options& options) {
  // Before any thread starts, so that no worker is ever interrupted by them.
  const platform::StopSignals stop_signals;

  platform::SystemClock clock;
  // What strangers cause must not flood the log.
  relay::LogThrottle throttle(
      clock, [](std::string_view line) { std::cerr << "kx-relay: " << line << '\n'; });
  const auto log = [&throttle](std::string_view line) { throttle(line); };
  platform::SystemRandom random;
  platform::Reactor reactor(clock);

  // The mediation service, asked as its client.
  const config::LoadedDeployment deployment = config::ReadDeploymentFile(options.deployment);
  http::HttpContext http(
      clock, {[] { return http::HttpContext::kDefaultTimeoutMs; }, [] { return false; }});
  if (http.LoadWinInet("kx-relay") == 0) throw std::runtime_error("HTTP client not available");
  mediation::THttpRpcClientRequestDispatcherWinInet dispatcher(http, true);
  mediation::RpcCrypto client_crypto(random);
  mediation::THttpRpcClientRuntime client(
      mediation::ClientKeysFromDeployment(deployment.deployment), dispatcher, client_crypto, clock,
      log);
  const relay::MediationSessionCheck check(client, options.mediation);

  // The relay's own RPC service: ticket registration.
  net::tAuthTicketStore tickets;
  mediation::RpcCrypto server_crypto(random);
  relay::RpcSessionTable sessions(clock, random, {});
  relay::RpcServer rpc(rpc_server::ReadServerKeys(options.keys), server_crypto, sessions, log);
  relay::TicketBook book(tickets);
  relay::RegisterTicketRegistration(rpc, check, [&reactor, &book](std::string ticket) {
    reactor.Post([&book, ticket = std::move(ticket)] { book.Add(ticket); });
  });
  relay::RpcWorker worker(rpc, reactor);

  net::ThreadNameLookup lookup(reactor);
  net::SocketRegistry registry(reactor, clock, lookup, log);
  relay::RelayServer server(registry, reactor, clock, random, tickets, worker, log, options.listen);
  const auto [tcp_port, http_port] = server.Start();

  std::thread stopper([&reactor, &stop_signals] {
    stop_signals.Wait();
    reactor.Stop();
  });
  std::cout << "listening on " << options.listen.tcp.host << ':' << tcp_port << ' '
            << options.listen.http.host << ':' << http_port << std::endl;
  try {
    reactor.Run();
  } catch (...) {
    // The loop failed: wake the signal thread so that it can be joined.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    throw;
  }
  stopper.join();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Options options;
    if (!ParseArguments(argc, argv, options)) return Usage();
    return Serve(options);
  } catch (const std::exception& e) {
    std::cerr << "kx-relay: " << e.what() << '\n';
    return 1;
  }
}
