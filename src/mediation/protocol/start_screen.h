#pragma once
// What the sign-in sequence asks of the start screen: its connecting state and status line, a
// chance for the application to handle pending events while servers are tried, the modal choice
// of profile or planned session, and closing it. The start screen implements it with its window;
// NullStartScreen stands in when there is none (headless runs, tests).
//
// Called on the main thread only.

#include <string>

namespace kx::mediation {

enum class StartScreenResult { kConfirmed = 1, kCancelled = 2 };

struct StartScreenChoice {
  StartScreenResult result = StartScreenResult::kConfirmed;
  bool check_box_ticked = false;  // "do not show again"
};

class SignInStartScreen {
 public:
  virtual ~SignInStartScreen() = default;

  // False when the program runs without a start screen; the choice then counts as confirmed.
  virtual bool Exists() const = 0;
  virtual void EnterConnectingState() = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  // Lets the application handle what is pending (a close request among it) between two tries.
  virtual void ProcessPendingMessages() = 0;
  // Runs the screen as a dialog. May throw EShowStartScreen or EAbort.
  virtual StartScreenChoice ShowModal() = 0;
  virtual void Close() = 0;
};

class NullStartScreen final : public SignInStartScreen {
 public:
  bool Exists() const override { return false; }
  void EnterConnectingState() override {}
  void SetStatusText(const std::string&) override {}
  void ProcessPendingMessages() override {}
  StartScreenChoice ShowModal() override { return {}; }
  void Close() override {}
};

}  // namespace kx::mediation
