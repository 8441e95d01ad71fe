#pragma once
// ConsoleLoginPanel: the login panel on a text console, for headless runs of the consultant's
// program until the start screen takes over.
//
// It writes "Login", then asks "Benutzername", "Passwort" and "Login-Daten speichern (j/n)" as
// the entries want; an empty line keeps the initial value (shown for the user ID, never for the
// password). When a terminal descriptor is given and it is a terminal, echo is off while the
// password is typed, so the password never appears on the screen. The end of the input cancels.

#include <iosfwd>

#include "mediation/auth/login_panel.h"

namespace kx::mediation {

class ConsoleLoginPanel final : public TLoginPanel {
 public:
  // in and out must outlive the panel; terminal_fd is the descriptor behind in, or -1.
  ConsoleLoginPanel(std::istream& in, std::ostream& out, int terminal_fd = -1)
      : in_(in), out_(out), terminal_fd_(terminal_fd) {}

  LoginResult ShowLoginPanel(LoginEntries& entries) override;

 private:
  std::istream& in_;
  std::ostream& out_;
  const int terminal_fd_;
};

}  // namespace kx::mediation
