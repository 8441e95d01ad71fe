#pragma once
// The program's end, whatever the reason: a session ended for good, the sign-in failed or the
// start could not go on. The sequence closes what is open, shows the exit message and sets the
// exit-done flag, after which the main form may close. Main thread only.

#include <string>

namespace kx::startup {

class ExitSequence {
 public:
  virtual ~ExitSequence() = default;

  // end_flag and end_reason come from the session (false and empty without one); display_text
  // is the text chosen for the user, which becomes the exit message when not blank.
  virtual void RunExitSequence(bool end_flag, const std::string& end_reason,
                               const std::string& display_text) = 0;

  // False until RunExitSequence has finished.
  virtual bool ExitDone() const = 0;

  // Starts the removal of the program's own file after the program has ended (setting dpfa).
  virtual void StartSelfRemoval() = 0;
};

}  // namespace kx::startup
