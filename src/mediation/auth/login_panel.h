#pragma once
// The login panel of the start screen, as the authorisation asks it for credentials. The start
// screen implements it with its window; ConsoleLoginPanel asks on a text console; tests script
// it. Called on the main thread; it returns when the user has confirmed or cancelled.

#include <string>

namespace kx::mediation {

struct LoginEntries {
  bool ask_user_id = false;
  bool ask_password = false;
  bool save = false;              // in and out: the "Login-Daten speichern" box
  bool save_box_allowed = false;  // the box is shown (setting pwds) when the password is asked
  std::string password;           // in: the initial value; out: the trimmed entry
  std::string user_id;            // in: the initial value; out: the trimmed entry
};

enum class LoginResult { kConfirmed = 1, kCancelled = 2 };

class TLoginPanel {
 public:
  virtual ~TLoginPanel() = default;

  // On kCancelled both password and user_id come back empty.
  virtual LoginResult ShowLoginPanel(LoginEntries& entries) = 0;
};

}  // namespace kx::mediation
