// kx-mediation: the mediation service of a deployment (kx-mediation --help lists the options).
//
// Serving: listens on 127.0.0.1 unless told otherwise, prints "listening on HOST:PORT" once
// ready, tells a service manager it is ready, and ends cleanly on SIGTERM or SIGINT. Prepared
// sessions are given the relay addresses named here; the relays' ticket checks may name their
// client's address when they come from a relay source (by default the dotted addresses among
// the relay addresses). Every setting can also come from a configuration file (--config, or
// /etc/kavalonix/kx-mediation.conf when it exists); the command line wins. The other forms set up
// the database (mediation_server/admin_command.h) and end; see docs/mediation-service.md and
// the man page generated from --help.

#include <iostream>
#include <string>
#include <thread>
#include <variant>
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
#include "platform/program/command_line.h"
#include "platform/program/service_notify.h"
#include "platform/stop_signals.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"
#include "rpc_server/rpc_session_table.h"
#include "rpc_server/server_keys.h"

namespace {

using namespace kx;
namespace program = platform::program;

constexpr char kDefaultConfig[] = "/etc/kavalonix/kx-mediation.conf";

constexpr program::OptionInfo kOptions[] = {
    {"--config", "FILE", "read the settings from FILE (default /etc/kavalonix/kx-mediation.conf)"},
    {"--keys", "FILE", "the service key file (server.keys)"},
    {"--db", "FILE", "the SQLite database, made when missing"},
    {"--listen", "HOST:PORT", "where to answer (default 127.0.0.1:8080; port 0: any)"},
    {"--relay-tcp", "HOST:PORT", "the relay's TCP address handed to prepared sessions"},
    {"--relay-http", "HOST:PORT", "the relay's HTTP address handed to prepared sessions"},
    {"--relay-source", "ADDRESS",
     "a relay's address whose ticket checks may name their client (repeatable; default: the "
     "dotted relay addresses)"},
};

constexpr program::ProgramInfo kProgram{
    "kx-mediation",
    "[--config FILE] --keys FILE --db FILE [--listen HOST:PORT] [--relay-tcp HOST:PORT] "
    "[--relay-http HOST:PORT] [--relay-source ADDRESS]...\n"
    "add-contract|add-user|add-group|add-start-option|set-setting|add-planned-session "
    "--db FILE ...",
    "The mediation service: signs consultants and participants in and prepares their sessions.\n"
    "Each setting can be given in the configuration file as \"name = value\" (the option\n"
    "without its \"--\"); the command line overrides the file. Prints \"listening on HOST:PORT\"\n"
    "once ready. The second form sets up the database and ends (docs/mediation-service.md).",
    kOptions};

struct Options {
  std::string keys;
  std::string db;
  std::string host = "127.0.0.1";
  int port = 8080;
  mediation_server::RelayAddresses relays;
};

// The options, or the one-line reason they are wrong.
std::variant<Options, std::string> TakeOptions(const program::CommandLine& line) {
  Options options;
  for (const auto& [name, value] : line.Values()) {
    if (name == "--keys") {
      options.keys = value;
    } else if (name == "--db") {
      options.db = value;
    } else if (name == "--listen") {
      const auto address = foundation::ParseHostPort(value);
      if (!address) return "--listen needs HOST:PORT";
      options.host = address->host;
      options.port = address->port;
    } else if (name == "--relay-tcp" || name == "--relay-http") {
      auto& relay = name == "--relay-tcp" ? options.relays.tcp : options.relays.http;
      relay = mediation_server::ParseRelayAddress(value);
      if (!relay) return name + " needs HOST:PORT";
    } else if (name == "--relay-source") {
      if (!mediation_server::IsDottedAddress(value)) return "--relay-source needs a dotted address";
      options.relays.sources.push_back(value);
    }
  }
  if (options.keys.empty()) return "--keys is missing";
  if (options.db.empty()) return "--db is missing";
  if (options.relays.sources.empty()) {
    for (const auto& relay : {options.relays.tcp, options.relays.http}) {
      if (relay && mediation_server::IsDottedAddress(relay->host)) {
        options.relays.sources.push_back(relay->host);
      }
    }
  }
  return options;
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
  program::NotifyServiceManager("READY=1");

  stop_signals.Wait();
  program::NotifyServiceManager("STOPPING=1");
  service.Stop();
  serving.join();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    if (!arguments.empty() && mediation_server::IsAdminCommand(arguments[0])) {
      platform::SystemRandom random;
      const mediation_server::PasswordHasher hasher(random);
      const platform::SystemClock clock;
      return mediation_server::RunAdminCommand(arguments, std::cin, std::cout, std::cerr,
                                               {hasher, random, clock});
    }
  } catch (const std::exception& e) {
    std::cerr << "kx-mediation: " << e.what() << '\n';
    return program::Status(program::ExitCode::kFailure);
  }
  auto read = program::ReadCommandLine(kProgram, arguments, std::cout, std::cerr);
  if (const int* status = std::get_if<int>(&read)) return *status;
  auto& line = std::get<program::CommandLine>(read);
  if (const auto error = program::ReadConfiguration(kProgram, kDefaultConfig, line)) {
    return program::Report(kProgram, *error, std::cerr);
  }
  auto options = TakeOptions(line);
  if (const auto* reason = std::get_if<std::string>(&options)) {
    return program::Report(kProgram, {program::ExitCode::kUsage, *reason}, std::cerr);
  }
  try {
    return Serve(std::get<Options>(options));
  } catch (const std::exception& e) {
    std::cerr << "kx-mediation: " << e.what() << '\n';
    return program::Status(program::ExitCode::kFailure);
  }
}
