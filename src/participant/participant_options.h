#pragma once
// The command line of kx-participant:
//
//   kx-participant --deployment FILE --session N (--password P | --password-file F)
//                  [--direct HOST:PORT] [--peks N] [--ask-code] [--grant-control] [--synthetic]
//                  [--name TEXT] [--send-config TEXT] [--whiteboard-allow] [--whiteboard-still]
//                  [--whiteboard-draw SCRIPT] [--audio-in WAV] [--audio-out WAV] [--files DIR]
//                  [--chat-reply TEXT] [--chat-say TEXT]
//
// --deployment is the deployment file of the consultant's program (its client keys and, in
// config.vmsu, the mediation service's URL); --session and the password name the prepared session.
// --password-file names a file whose first line is the password, so that it never shows in the
// process list; --password is for quick tries by hand.
// --direct dials the consultant's own listener instead of the relay the service hands out;
// --peks chooses the relay's ways as the consultant's setting of that name does (0 TCP and
// HTTP, 1 TCP only, 2 HTTP only, 3 HTTP GET-only). --ask-code makes the participant ask for the
// security code, --grant-control grants remote control from the start, --synthetic shares a
// generated screen instead of $DISPLAY; --name is the display name given to the service (and
// the sender name of its chat lines). --chat-reply answers every chat line of the consultant
// with TEXT, --chat-say says TEXT once when the session runs.
// --send-config sends TEXT once as a configuration string to the consultant when the session
// runs (at most kMaxSentConfiguration bytes), so tests can see what the consultant accepts.
// --whiteboard-allow lets the consultant draw on the shared screen from the start,
// --whiteboard-still freezes the screen under the whiteboard, and --whiteboard-draw makes the
// participant draw the strokes of SCRIPT (draw_script.h) once it shows.
// --audio-in names a 16-bit mono PCM wave file the participant speaks, over and over, as its
// microphone; --audio-out a wave file that receives what it hears from the consultant.
// --files offers the consultant what lies in DIR and takes into DIR what the consultant sends,
// without asking (participant_files.h).
//
// Every option is given once; values follow their option as the next argument. The session
// number is a positive 32-bit decimal number, the password must not be empty.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "foundation/host_port.h"

namespace kx::participant {

struct ParticipantOptions {
  std::string deployment;
  std::int32_t session = 0;
  std::string password;
  std::string password_file;  // when given, the password is read from it (ReadPasswordFile)
  std::optional<foundation::HostPort> direct;
  int peks = 0;
  bool ask_code = false;
  bool grant_control = false;
  bool synthetic = false;
  std::string name = "Teilnehmer";
  std::string send_config;
  bool whiteboard_allow = false;
  bool whiteboard_still = false;
  std::string whiteboard_draw;  // checked by ParseDrawScript
  std::string audio_in;   // empty: no microphone
  std::string audio_out;  // empty: what is heard is dropped
  std::string files;  // empty: no file transfer
  std::optional<std::string> chat_reply;
  std::optional<std::string> chat_say;
};

inline constexpr std::size_t kMaxSentConfiguration = 4096;

// The options, or a one-line English reason (never holding the password) when the arguments
// (without the program path) are not a valid command line.
std::variant<ParticipantOptions, std::string> ParseParticipantOptions(
    std::span<const std::string> arguments);

// The first line of a password file, without its line end. Throws std::runtime_error naming the
// file (never its content) when it cannot be read, is empty or its first line exceeds 1024 bytes.
std::string ReadPasswordFile(const std::string& path);

}  // namespace kx::participant
