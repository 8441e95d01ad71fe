#pragma once
// The start screen as the start-up sequence sees it: shown while the program starts and signs in,
// closed once the session's window takes over or the program ends.

namespace kx::startup {

class StartScreen {
 public:
  virtual ~StartScreen() = default;

  // Shows the start screen; an implementation skips this when the setting stos is set.
  virtual void Show() = 0;

  // Closes it and stops its timers. Closing a start screen that is not shown does nothing.
  virtual void Close() = 0;
};

}  // namespace kx::startup
