// kx-participant: the other end of a session (kx-participant --help lists the options).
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
#include "platform/program/command_line.h"
#include "platform/stop_signals.h"

namespace {

namespace program = kx::platform::program;

constexpr program::OptionInfo kOptions[] = {
    {"--deployment", "FILE", "the consultant's deployment file (client keys, service URL)"},
    {"--session", "N", "the prepared session's number"},
    {"--password", "P", "the session's password (seen by others in the process list)"},
    {"--password-file", "F", "a file whose first line is the session's password"},
    {"--direct", "HOST:PORT", "dial the consultant's own listener instead of the relay"},
    {"--peks", "0-3", "the relay's ways: 0 TCP and HTTP, 1 TCP, 2 HTTP, 3 HTTP GET only"},
    {"--ask-code", "", "ask for the security code"},
    {"--grant-control", "", "grant remote control from the start"},
    {"--synthetic", "", "share a generated screen instead of $DISPLAY"},
    {"--name", "TEXT", "the name shown to the consultant (default Teilnehmer)"},
    {"--send-config", "TEXT", "send TEXT once as a configuration string when the session runs"},
    {"--whiteboard-allow", "", "let the consultant draw on the shared screen from the start"},
    {"--whiteboard-still", "", "freeze the shared screen under the whiteboard"},
    {"--whiteboard-draw", "SCRIPT", "draw SCRIPT's strokes once the screen is shared"},
    {"--audio-in", "WAV", "speak this 16-bit mono wave file, over and over, as the microphone"},
    {"--audio-out", "WAV", "write what is heard from the consultant to this wave file"},
    {"--files", "DIR", "offer what lies in DIR and take what the consultant sends into DIR"},
    {"--chat-reply", "TEXT", "answer every chat line of the consultant with TEXT"},
    {"--chat-say", "TEXT", "say TEXT in the chat once the session runs"},
};

constexpr program::ProgramInfo kProgram{
    "kx-participant",
    "--deployment FILE --session N (--password P | --password-file F) [--direct HOST:PORT] "
    "[--peks 0-3] [--ask-code] [--grant-control] [--synthetic] [--name TEXT] "
    "[--send-config TEXT] [--whiteboard-allow] [--whiteboard-still] [--whiteboard-draw SCRIPT] "
    "[--audio-in WAV] [--audio-out WAV] [--files DIR] [--chat-reply TEXT] [--chat-say TEXT]",
    "The participant's program: joins a prepared session and answers the consultant. Prints\n"
    "one status line per event on standard output; each option is given once.",
    kOptions};

}  // namespace

int main(int argc, char** argv) {
  using namespace kx;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (const auto status = program::AnswerHelpOrVersion(kProgram, arguments, std::cout)) {
    return *status;
  }
  auto parsed = participant::ParseParticipantOptions(arguments);
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    return program::Report(kProgram, {program::ExitCode::kUsage, *error}, std::cerr);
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
    return program::Report(kProgram, {program::ExitCode::kFailure, e.what()}, std::cerr);
  }
}
