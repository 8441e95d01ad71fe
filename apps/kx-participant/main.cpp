// kx-participant: the other end of a session.
//
//   kx-participant --deployment FILE --session N (--password P | --password-file F)
//                  [--direct HOST:PORT] [--peks N] [--ask-code] [--grant-control] [--synthetic]
//                  [--name TEXT] [--send-config TEXT]
//
// Joins the prepared session at the mediation service named in the deployment file, connects
// through the relay (or directly to the consultant's listener) and answers the consultant's
// cycles. Status lines go to standard output, one per event (participant/participant_program.h
// lists them); diagnostics to standard error. SIGTERM and SIGINT end it cleanly. Exit status:
// 0 clean end, 1 failure, 2 usage error.

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "participant/participant_options.h"
#include "participant/participant_program.h"
#include "platform/stop_signals.h"

int main(int argc, char** argv) {
  using namespace kx;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  auto parsed = participant::ParseParticipantOptions(arguments);
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    std::cerr << "kx-participant: " << *error << '\n' << participant::kParticipantUsage << '\n';
    return 2;
  }
  // The password stays visible to other users in the process list only until here.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) == "--password")
      std::memset(argv[i + 1], 'x', std::strlen(argv[i + 1]));
  }
  try {
    // Before any thread starts, so that no worker is ever interrupted by them.
    const platform::StopSignals stop_signals;
    auto options = std::get<participant::ParticipantOptions>(std::move(parsed));
    if (!options.password_file.empty()) {
      options.password = participant::ReadPasswordFile(options.password_file);
    }
    participant::ParticipantProgram program(
        std::move(options), [](std::string_view line) { std::cout << line << std::endl; },
        [](std::string_view line) { std::cerr << "kx-participant: " << line << '\n'; });
    std::atomic<bool> finished{false};
    std::thread stopper([&] {
      stop_signals.Wait();
      if (!finished) program.RequestStop();
    });
    const int status = program.Run();
    finished = true;
    // Wakes the signal thread when the session ended on its own.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return status;
  } catch (const std::exception& e) {
    std::cerr << "kx-participant: " << e.what() << '\n';
    return 1;
  }
}
