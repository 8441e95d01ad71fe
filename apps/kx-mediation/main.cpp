// kx-mediation: the mediation service of a local deployment.
//
//   kx-mediation --keys FILE --db FILE [--listen HOST:PORT]
//
// Listens on 127.0.0.1 unless told otherwise, prints "listening on HOST:PORT" once ready and
// ends cleanly on SIGTERM or SIGINT.

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "foundation/int_text.h"
#include "mediation/rpc/rpc_crypto.h"
#include "mediation_server/core_operations.h"
#include "mediation_server/mediation_database.h"
#include "mediation_server/mediation_http_service.h"
#include "mediation_server/rpc_server.h"
#include "mediation_server/rpc_session_table.h"
#include "mediation_server/server_keys.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"

namespace {

using namespace kx;

struct Options {
  std::string keys;
  std::string db;
  std::string host = "127.0.0.1";
  int port = 8080;
};

int Usage() {
  std::cerr << "usage: kx-mediation --keys FILE --db FILE [--listen HOST:PORT]\n";
  return 2;
}

bool ParseListen(const std::string& text, Options& options) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  const auto port = foundation::TryStrToInt(text.substr(colon + 1));
  if (!port || *port < 0 || *port > 65535) return false;
  options.host = text.substr(0, colon);
  options.port = *port;
  return !options.host.empty();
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
    } else {
      return false;
    }
  }
  return !options.keys.empty() && !options.db.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, options)) return Usage();

  // The signals are taken by sigwait below, never by a request thread.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  try {
    platform::SystemClock clock;
    platform::SystemRandom random;
    mediation::RpcCrypto crypto(random);
    mediation_server::MediationDatabase database(options.db);
    mediation_server::RpcSessionTable sessions(clock, random, {});
    const auto log = [](std::string_view line) { std::cerr << "kx-mediation: " << line << '\n'; };
    mediation_server::RpcServer rpc(mediation_server::ReadServerKeys(options.keys), crypto,
                                    sessions, log);
    mediation_server::RegisterCoreOperations(rpc, database);

    mediation_server::MediationHttpService service(rpc);
    const int port = service.Bind(options.host, options.port);
    std::thread serving([&service] { service.Run(); });
    std::cout << "listening on " << options.host << ':' << port << std::endl;

    int signal = 0;
    sigwait(&stop_signals, &signal);
    service.Stop();
    serving.join();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "kx-mediation: " << e.what() << '\n';
    return 1;
  }
}
