// kx-mediation: the mediation service of a deployment.
//
//   kx-mediation --keys FILE --db FILE [--listen HOST:PORT]
//                [--relay-tcp HOST:PORT] [--relay-http HOST:PORT] [--relay-source ADDRESS]...
//   kx-mediation add-contract|add-user|add-group|add-start-option|set-setting|
//                add-planned-session --db FILE ...
//
// Serving: listens on 127.0.0.1 unless told otherwise, prints "listening on HOST:PORT" once
// ready and ends cleanly on SIGTERM or SIGINT. Prepared sessions are given the relay addresses
// named here; the relays' ticket checks may name their client's address when they come from a
// relay source (by default the dotted addresses among the relay addresses). The other forms set up
// the database (mediation_server/admin_command.h) and end; see docs/mediation-service.md.

#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/host_port.h"
#include "mediation/rpc/rpc_crypto.h"
#include "mediation_server/admin_command.h"
#include "mediation_server/failure_throttle.h"
#include "mediation_server/mediation_database.h"
#include "mediation_server/mediation_http_service.h"
#include "mediation_server/mediation_operations.h"
#include "mediation_server/password_hasher.h"
#include "mediation_server/relay_address.h"
#include "mediation_server/rpc_server.h"
#include "mediation_server/service_context.h"
#include "platform/stop_signals.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"
#include "rpc_server/rpc_session_table.h"
#include "rpc_server/server_keys.h"

namespace {

using namespace kx;

struct Options {
  std::string keys;
  std::string db;
  std::string host = "127.0.0.1";
  int port = 8080;
  mediation_server::RelayAddresses relays;
};

int Usage() {
  std::cerr << "usage: kx-mediation --keys FILE --db FILE [--listen HOST:PORT]"
               " [--relay-tcp HOST:PORT] [--relay-http HOST:PORT] [--relay-source ADDRESS]...\n"
               "       kx-mediation add-contract|add-user|add-group|add-start-option|set-setting|"
               "add-planned-session --db FILE ...\n";
  return 2;
}

bool ParseListen(const std::string& text, Options& options) {
  const auto address = foundation::ParseHostPort(text);
  if (!address) return false;
  options.host = address->host;
  options.port = address->port;
  return true;
}

bool ParseArguments(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (arg == "--keys") {
      options.keys = value;
    } else if (arg == "--db") {
      options.db = value;
    } else if (arg == "--listen") {
      if (!ParseListen(value, options)) return false;
    } else if (arg == "--relay-tcp" || arg == "--relay-http") {
      auto& relay = arg == "--relay-tcp" ? options.relays.tcp : options.relays.http;
      relay = mediation_server::ParseRelayAddress(value);
      if (!relay) return false;
    } else if (arg == "--relay-source") {
      if (!mediation_server::IsDottedAddress(value)) return false;
      options.relays.sources.push_back(value);
    } else {
      return false;
    }
  }
  if (options.relays.sources.empty()) {
    for (const auto& relay : {options.relays.tcp, options.relays.http}) {
      if (relay && mediation_server::IsDottedAddress(relay->host)) {
        options.relays.sources.push_back(relay->host);
      }
    }
  }
  return !options.keys.empty() && !options.db.empty();
}

int Serve(const Options& options) {
  // Before any thread starts, so that no worker is ever interrupted by them.
  const platform::StopSignals stop_signals;

  platform::SystemClock clock;
  platform::SystemRandom random;
  mediation::RpcCrypto crypto(random);
  mediation_server::MediationDatabase database(options.db);
  mediation_server::RpcSessionTable sessions(clock, random, {});
  const auto log = [](std::string_view line) { std::cerr << "kx-mediation: " << line << '\n'; };
  mediation_server::RpcServer rpc(rpc_server::ReadServerKeys(options.keys), crypto, sessions, log);
  // A quarter of the HTTP workers at most may derive slow hashes at once.
  const mediation_server::PasswordHasher hasher(
      random, mediation_server::PasswordHasher::kDefaultIterations,
      mediation_server::MediationHttpService::Limits{}.workers / 4);
  mediation_server::FailureThrottle throttle(clock, {});
  mediation_server::ServiceContext context(database, hasher, throttle, random, clock,
                                           options.relays);
  mediation_server::RegisterMediationOperations(rpc, context);

  mediation_server::MediationHttpService service(rpc);
  const int port = service.Bind(options.host, options.port);
  std::thread serving([&service] { service.Run(); });
  std::cout << "listening on " << options.host << ':' << port << std::endl;

  stop_signals.Wait();
  service.Stop();
  serving.join();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc > 1 && mediation_server::IsAdminCommand(argv[1])) {
      const std::vector<std::string> args(argv + 1, argv + argc);
      platform::SystemRandom random;
      const mediation_server::PasswordHasher hasher(random);
      const platform::SystemClock clock;
      return mediation_server::RunAdminCommand(args, std::cin, std::cout, std::cerr,
                                               {hasher, random, clock});
    }
    Options options;
    if (!ParseArguments(argc, argv, options)) return Usage();
    return Serve(options);
  } catch (const std::exception& e) {
    std::cerr << "kx-mediation: " << e.what() << '\n';
    return 1;
  }
}
