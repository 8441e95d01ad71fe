#pragma once
// The sign-in's request for credentials as a small Qt dialog, until the start screen's own
// login panel exists: user ID and password (masked) as the server asks for them, and the
// "Login-Daten speichern" box when it is allowed.

#include <QWidget>

#include "mediation/auth/login_panel.h"

namespace kx::ui {

class QtLoginPanel final : public mediation::TLoginPanel {
 public:
  // parent may be null; otherwise it must outlive the panel.
  explicit QtLoginPanel(QWidget* parent) : parent_(parent) {}
  mediation::LoginResult ShowLoginPanel(mediation::LoginEntries& entries) override;

 private:
  QWidget* parent_;
};

}  // namespace kx::ui
