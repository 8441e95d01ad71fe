/*
 * Implements the console login dialogue. ShowLoginPanel asks for the user ID, the password and the
 * save choice as the entries require, and it reads trimmed lines. EchoOff hides the password while
 * it is typed on a terminal and restores the saved settings when its scope ends.
 */
#include "mediation/auth/console_login_panel.h"

#include <termios.h>
#include <unistd.h>

#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "foundation/text_trim.h"
#include "mediation/protocol/sign_in_texts.h"

namespace kx::mediation {
namespace {

// Switches the terminal's echo off for its lifetime, when fd is a terminal.
class EchoOff {
 public:
  explicit EchoOff(int fd) : fd_(fd) {
    // When fd is not a terminal or its settings cannot be read, active_ stays false, so the
    // destructor restores nothing.
    if (fd_ < 0 || !isatty(fd_) || tcgetattr(fd_, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also discards any input already typed but not yet read.
    active_ = tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (active_) tcsetattr(fd_, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

  bool active() const { return active_; }

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

std::optional<std::string> ReadLine(std::istream& in) {
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  // Trimming means a line of blanks counts as empty and keeps the initial value.
  return std::string(foundation::TrimBlanks(line));
}

}  // namespace

LoginResult ConsoleLoginPanel::ShowLoginPanel(LoginEntries& entries) {
  // Cancelling clears both the user ID and the password, so nothing typed so far is used. The
  // newline ends the open prompt line.
  const auto cancel = [&] {
    out_ << "\n";
    entries.password.clear();
    entries.user_id.clear();
    return LoginResult::kCancelled;
  };

  out_ << texts::kLoginHeading;
  if (entries.ask_user_id) {
    out_ << texts::kUserNamePrompt;
    if (!entries.user_id.empty()) out_ << " [" << entries.user_id << "]";
    out_ << " " << std::flush;
    const auto line = ReadLine(in_);
    if (!line) return cancel();
    if (!line->empty()) entries.user_id = *line;
  }
  if (entries.ask_password) {
    out_ << texts::kPasswordPrompt << (entries.password.empty() ? " " : texts::kPasswordStored)
         << std::flush;
    std::optional<std::string> line;
    {
      const EchoOff echo_off(terminal_fd_);
      line = ReadLine(in_);
      // With echo off, the user's Enter is not shown, so the newline is written here instead.
      if (echo_off.active()) out_ << "\n";
    }
    if (!line) return cancel();
    if (!line->empty()) entries.password = *line;
    if (entries.save_box_allowed) {
      out_ << texts::kSaveLoginPrompt << (entries.save ? "j" : "n") << "] " << std::flush;
      const auto answer = ReadLine(in_);
      if (!answer) return cancel();
      // Any other answer, including an empty line, leaves entries.save as it was.
      if (*answer == "j" || *answer == "J") entries.save = true;
      if (*answer == "n" || *answer == "N") entries.save = false;
    }
  }
  return LoginResult::kConfirmed;
}

}  // namespace kx::mediation
