#pragma once
// The sign-in's request for credentials as a framed dialog, until the start screen's own login
// panel exists: user ID and password (masked) as the server asks for them, and the
// "Login-Daten speichern" box when it is allowed. It waits for the answer through the program's
// prompts; where waiting is refused the request counts as cancelled.

#include "mediation/auth/login_panel.h"
#include "uikit/prompts.h"

namespace kx::ui {

class QtLoginPanel final : public mediation::TLoginPanel {
 public:
  // prompts must outlive the panel.
  explicit QtLoginPanel(uikit::Prompts& prompts) : prompts_(prompts) {}
  mediation::LoginResult ShowLoginPanel(mediation::LoginEntries& entries) override;

 private:
  uikit::Prompts& prompts_;
};

}  // namespace kx::ui
