// kx-relay: the communication server of a deployment (kx-relay --help lists the options).
//
// --keys is the service key file (server.keys) the relay's own "/kxserver" answers with, so the
// consultant program signs in at the relay as at the mediation service; --deployment is the
// deployment file whose client keys the relay uses to ask the mediation service at URL. Every
// setting can also come from a configuration file (--config, or /etc/kavalonix/kx-relay.conf
// when it exists); the command line wins. Prints "listening on HOST:TCPPORT HOST:HTTPPORT" once
// ready (port 0 picks a free port), tells a service manager it is ready, and ends cleanly on
// SIGTERM or SIGINT. See docs/relay.md and the man page generated from --help.

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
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
#include "platform/program/command_line.h"
#include "platform/program/service_notify.h"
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
namespace program = platform::program;

constexpr char kDefaultConfig[] = "/etc/kavalonix/kx-relay.conf";
constexpr char kDefaultStatusFile[] = "/run/kavalonix-relay/status";
constexpr std::size_t kMaxStatusFileBytes = 4096;

constexpr program::OptionInfo kOptions[] = {
    {"--config", "FILE", "read the settings from FILE (default /etc/kavalonix/kx-relay.conf)"},
    {"--keys", "FILE", "the service key file the relay signs consultants in with"},
    {"--deployment", "FILE", "the deployment file whose client keys ask the mediation service"},
    {"--mediation", "URL", "the mediation service, e.g. http://127.0.0.1:8080/kxserver"},
    {"--listen-tcp", "HOST:PORT", "where the legs' TCP connections arrive (port 0: any)"},
    {"--listen-http", "HOST:PORT", "where the HTTP tunnel and the ticket registration arrive"},
    {"--max-unproven", "N", "connections not yet paired, at most, in all"},
    {"--max-unproven-per-address", "N", "connections not yet paired, at most, per address"},
    {"--request-deadline-ms", "N", "time a new connection has to prove itself"},
    {"--status-file", "FILE",
     "where the running relay keeps its load (default none; with"
     " --status: /run/kavalonix-relay/status)"},
    {"--status", "", "print the load the running relay keeps in its status file, and end"},
};

constexpr program::ProgramInfo kProgram{
    "kx-relay",
    "[--config FILE] --keys FILE --deployment FILE --mediation URL --listen-tcp HOST:PORT "
    "--listen-http HOST:PORT [--max-unproven N] [--max-unproven-per-address N] "
    "[--request-deadline-ms N] [--status-file FILE]\n"
    "--status [--config FILE] [--status-file FILE]",
    "The communication server: pairs the consultant's and the participant's legs of a session\n"
    "and relays between them, over TCP or the HTTP tunnel. Each setting can be given in the\n"
    "configuration file as \"name = value\" (the option without its \"--\"); the command line\n"
    "overrides the file. Prints \"listening on HOST:PORT HOST:PORT\" once ready. With a\n"
    "status file it keeps its load there (sessions, legs, relayed bytes; renewed each second\n"
    "when it changed), which --status prints.",
    kOptions};

struct Options {
  std::string status_file;
  std::string keys;
  std::string deployment;
  std::string mediation;
  relay::RelayServer::Config listen;
};

// The options, or the one-line reason they are wrong.
std::variant<Options, std::string> TakeOptions(const program::CommandLine& line) {
  Options options;
  for (const auto& [name, value] : line.Values()) {
    if (name == "--keys") {
      options.keys = value;
    } else if (name == "--deployment") {
      options.deployment = value;
    } else if (name == "--mediation") {
      options.mediation = value;
    } else if (name == "--status-file") {
      options.status_file = value;
    } else if (name == "--listen-tcp" || name == "--listen-http") {
      const auto endpoint = relay::ParseEndpoint(value);
      if (!endpoint) return name + " needs HOST:PORT";
      (name == "--listen-tcp" ? options.listen.tcp : options.listen.http) = *endpoint;
    } else if (name != "--config" && name != "--status") {
      const auto number = foundation::TryStrToInt(value);
      if (!number || *number <= 0) return name + " needs a positive number";
      auto& limits = options.listen.unproven;
      if (name == "--max-unproven") {
        limits.total = static_cast<std::size_t>(*number);
      } else if (name == "--max-unproven-per-address") {
        limits.per_source = static_cast<std::size_t>(*number);
      } else {
        limits.deadline = std::chrono::milliseconds(*number);
      }
    }
  }
  for (const char* required :
       {"--keys", "--deployment", "--mediation", "--listen-tcp", "--listen-http"}) {
    if (!line.Has(required)) return std::string(required) + " is missing";
  }
  return options;
}

std::string LoadText(const relay::RelayHub::Load& load) {
  return "sessions " + std::to_string(load.sessions) + "\nlegs " + std::to_string(load.legs) +
         "\nrelayed bytes " + std::to_string(load.relayed_bytes) + "\n";
}

// Written under a temporary name and renamed, so that a reader never sees half of it.
void WriteStatusFile(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return;  // the next change tries again
  }
  std::rename(temporary.c_str(), path.c_str());
}

int PrintStatus(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return program::Report(
        kProgram,
        {program::ExitCode::kFailure, "no status in " + path + ": " + std::strerror(errno) +
                                          " (is the relay running with --status-file?)"},
        std::cerr);
  }
  std::string text(kMaxStatusFileBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  std::cout << text;
  return program::Status(program::ExitCode::kOk);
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

  // The load for an operator: in the status file and in the service manager's status line.
  std::optional<relay::RelayHub::Load> shown;
  const auto show_load = [&] {
    const relay::RelayHub::Load load = server.Hub().CurrentLoad();
    if (shown == load) return;
    shown = load;
    if (!options.status_file.empty()) WriteStatusFile(options.status_file, LoadText(load));
    program::NotifyServiceManager("STATUS=" + std::to_string(load.sessions) + " sessions, " +
                                  std::to_string(load.legs) + " legs, " +
                                  std::to_string(load.relayed_bytes) + " bytes relayed");
  };
  show_load();
  reactor.StartRepeating(std::chrono::seconds(1), show_load);

  std::thread stopper([&reactor, &stop_signals] {
    stop_signals.Wait();
    program::NotifyServiceManager("STOPPING=1");
    reactor.Stop();
  });
  std::cout << "listening on " << options.listen.tcp.host << ':' << tcp_port << ' '
            << options.listen.http.host << ':' << http_port << std::endl;
  program::NotifyServiceManager("READY=1");
  try {
    reactor.Run();
  } catch (...) {
    // The loop failed: wake the signal thread so that it can be joined.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    throw;
  }
  stopper.join();
  // A stopped relay has no load; --status then says so instead of showing old figures.
  if (!options.status_file.empty()) std::remove(options.status_file.c_str());
  return program::Status(program::ExitCode::kOk);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  auto read = program::ReadCommandLine(kProgram, arguments, std::cout, std::cerr);
  if (const int* status = std::get_if<int>(&read)) return *status;
  auto& line = std::get<program::CommandLine>(read);
  if (const auto error = program::ReadConfiguration(kProgram, kDefaultConfig, line)) {
    return program::Report(kProgram, *error, std::cerr);
  }
  if (line.Has("--status")) {
    return PrintStatus(line.Value("--status-file").value_or(kDefaultStatusFile));
  }
  auto options = TakeOptions(line);
  if (const auto* reason = std::get_if<std::string>(&options)) {
    return program::Report(kProgram, {program::ExitCode::kUsage, *reason}, std::cerr);
  }
  try {
    return Serve(std::get<Options>(options));
  } catch (const std::exception& e) {
    std::cerr << "kx-relay: " << e.what() << '\n';
    return program::Status(program::ExitCode::kFailure);
  }
}
