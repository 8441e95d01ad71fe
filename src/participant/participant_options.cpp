/*
 * Turns the participant's command-line arguments into ParticipantOptions, or into a one-line
 * reason why they are not a valid command line, and reads the first line of a password file. The
 * parser walks the arguments once: flag options set a bool, every other known option takes the
 * next argument as its value, checks it and stores it. The required options and the choice between
 * the two password sources are checked only after the loop, so options may come in any order.
 */
#include "participant/participant_options.h"

#include <fstream>
#include <set>
#include <stdexcept>

#include "foundation/host_port.h"
#include "foundation/int_text.h"
#include "participant/draw_script.h"

namespace kx::participant {
std::variant<ParticipantOptions, std::string> ParseParticipantOptions(
    std::span<const std::string> arguments) {
  ParticipantOptions options;
  std::set<std::string> seen;
  bool have_session = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    // Only option names reach this set, because values are skipped by ++i. Any option repeated,
    // flag or not, fails, and a value that happens to equal an option name is never mistaken for a
    // duplicate.
    if (!seen.insert(arg).second) return "option " + arg + " given twice";
    if (arg == "--ask-code") {
      options.ask_code = true;
      continue;
    }
    if (arg == "--grant-control") {
      options.grant_control = true;
      continue;
    }
    if (arg == "--synthetic") {
      options.synthetic = true;
      continue;
    }
    if (arg == "--whiteboard-allow") {
      options.whiteboard_allow = true;
      continue;
    }
    if (arg == "--whiteboard-still") {
      options.whiteboard_still = true;
      continue;
    }
    // Of these names, only --name has no branch of its own below; it lands in the final else.
    const bool takes_value = arg == "--deployment" || arg == "--session" || arg == "--password" ||
                             arg == "--password-file" || arg == "--direct" || arg == "--peks" ||
                             arg == "--name" || arg == "--send-config" ||
                             arg == "--whiteboard-draw" || arg == "--audio-in" ||
                             arg == "--audio-out" || arg == "--files" || arg == "--chat-reply" ||
                             arg == "--chat-say";
    if (!takes_value) return "unknown option " + arg;
    // For example, "--session" as the last argument gives "option --session needs a value".
    if (i + 1 >= arguments.size()) return "option " + arg + " needs a value";
    const std::string& value = arguments[++i];
    // The script is parsed here only to reject a bad one early; the text is kept, and Connect
    // parses it again.
    if (arg == "--whiteboard-draw") {
      const auto script = ParseDrawScript(value);
      if (const auto* reason = std::get_if<std::string>(&script))
        return "--whiteboard-draw: " + *reason;
      options.whiteboard_draw = value;
    } else if (arg == "--deployment") {
      options.deployment = value;
    } else if (arg == "--audio-in") {
      options.audio_in = value;
    } else if (arg == "--audio-out") {
      options.audio_out = value;
    } else if (arg == "--session") {
      // Only plain digits reach TryStrToInt, so "+12", "-3" and " 12" are all refused. "0" passes
      // the digit test but fails the check below.
      const auto number = value.find_first_not_of("0123456789") == std::string::npos
                              ? foundation::TryStrToInt(value)
                              : std::nullopt;
      if (!number || *number <= 0) return "--session needs a positive number";
      options.session = *number;
      have_session = true;
    } else if (arg == "--password") {
      options.password = value;
    } else if (arg == "--password-file") {
      options.password_file = value;
    } else if (arg == "--direct") {
      // A port of 0 is refused along with text that ParseHostPort cannot read.
      options.direct = foundation::ParseHostPort(value);
      if (!options.direct || options.direct->port == 0)
        return "--direct needs HOST:PORT with a port from 1 to 65535";
    } else if (arg == "--peks") {
      // Exactly one character from '0' to '3'. For example, "2" gives 2, while "02" fails the size
      // test.
      if (value.size() != 1 || value[0] < '0' || value[0] > '3') return "--peks needs 0, 1, 2 or 3";
      options.peks = value[0] - '0';
    } else if (arg == "--send-config") {
      // With kMaxSentConfiguration at 4096, a text of 1 to 4096 bytes is accepted.
      if (value.empty() || value.size() > kMaxSentConfiguration) {
        return "--send-config needs a text of 1 to " + std::to_string(kMaxSentConfiguration) +
               " bytes";
      }
      options.send_config = value;
    } else if (arg == "--files") {
      if (value.empty()) return "--files needs a folder";
      options.files = value;
    } else if (arg == "--chat-reply") {
      if (value.empty()) return "--chat-reply needs a text";
      options.chat_reply = value;
    } else if (arg == "--chat-say") {
      if (value.empty()) return "--chat-say needs a text";
      options.chat_say = value;
    } else {
      options.name = value;
    }
  }
  if (options.deployment.empty()) return "--deployment is missing";
  if (!have_session) return "--session is missing";
  // An empty --password value counts as absent. So "--password ''" alone gives "--password or
  // --password-file is missing".
  if (!options.password.empty() && !options.password_file.empty()) {
    return "give either --password or --password-file";
  }
  if (options.password.empty() && options.password_file.empty()) {
    return "--password or --password-file is missing";
  }
  return options;
}

// Reads byte by byte until the first '\n' or the end of the file; the newline itself is not kept.
// A first line of exactly 1024 bytes is accepted, and the 1025th byte throws.
std::string ReadPasswordFile(const std::string& path) {
  constexpr std::size_t kMaxLine = 1024;
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read the password file " + path);
  std::string line;
  char c = 0;
  while (file.get(c) && c != '\n') {
    if (line.size() == kMaxLine)
      throw std::runtime_error("the password file " + path + " has an overlong first line");
    line.push_back(c);
  }
  // Drops the '\r' of a CRLF line end. A file holding only "\r\n" therefore counts as empty.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) throw std::runtime_error("the password file " + path + " is empty");
  return line;
}

}  // namespace kx::participant
