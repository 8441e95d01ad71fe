#pragma once
// The question whether the peer may control this computer. It may outlive the session: what
// the user answered with "Diesen Dialog nicht mehr anzeigen" ticked holds for the program run.
// Main thread only.

#include <functional>
#include <optional>

namespace kx::session::sitzung {

class PermissionDialog {
 public:
  using Answer = std::function<void(bool granted)>;
  virtual ~PermissionDialog() = default;
  virtual bool IsOpen() const = 0;
  // The answer remembered from "Diesen Dialog nicht mehr anzeigen", when the user ticked it.
  virtual std::optional<bool> RememberedAnswer() const = 0;
  // Opens the dialog; `answer` runs once with the user's choice, after the dialog closed,
  // unless Close() comes first.
  virtual void Open(Answer answer) = 0;
  virtual void Close() = 0;
};

}  // namespace kx::session::sitzung
