#pragma once
// What a session shows and asks through the program's windows: the start screen's status line,
// the right-hand panel's session state and waiting display, the session interface, messages and
// questions. Every method has an empty default, which is what runs while a window does not
// exist yet (and in tests that only look at some of them). Main thread only.

#include <functional>
#include <string>

namespace kx::session::sitzung {

class SessionSurface {
 public:
  // Right-hand panel session states.
  static constexpr int kPanelWaiting = 2;

  virtual ~SessionSurface() = default;

  virtual void SetStartScreenStatus(const std::string& /*text*/) {}
  // The main form shows the session's interface (once per program run; the form keeps count).
  virtual void ShowSessionUI() {}
  // The calling transport took a server (the main form's transport-connected message).
  virtual void TransportConnected() {}
  virtual void SetPanelSessionState(int /*state*/) {}
  virtual void SetPanelConnected() {}
  // The waiting display: "Kunde" or the session number followed by the dots.
  virtual void ShowWaitingText(const std::string& /*text*/) {}
  // The peer's name, permissions or features changed, or an answer went out.
  virtual void RefreshPanel() {}

  virtual void ShowMessage(const std::string& /*text*/) {}
  // A yes/no question with its caption; false (no) unless the user says yes.
  virtual bool AskYesNo(const std::string& /*text*/, const std::string& /*caption*/) {
    return false;
  }
  // The security code entry, answered later (not from inside this call's caller's cycle) with
  // the text as typed, or an empty text when the user cancelled. The answer may arrive after
  // the session has gone; the session's callback then does nothing.
  virtual void AskSecurityCode(std::function<void(std::string)> /*answered*/) {}
};

}  // namespace kx::session::sitzung
