/*
 * Implements ExitSequence with injected functions. SetExitText stores what the sign-in leaves;
 * RunExitSequence picks and trims the final message, logs, shows it and marks the run done;
 * StartSelfRemoval calls the remover.
 */
#include "startup/logging_exit_sequence.h"

#include <utility>

#include "foundation/text_trim.h"

namespace kx::startup {

LoggingExitSequence::LoggingExitSequence(LogSink log, MessageViewer show_message,
                                         FileRemover remove_program)
    : log_(std::move(log)),
      show_message_(std::move(show_message)),
      remove_program_(std::move(remove_program)) {}

void LoggingExitSequence::SetExitText(std::string message, std::string link) {
  exit_message_ = std::move(message);
  exit_link_ = std::move(link);
}

void LoggingExitSequence::RunExitSequence(bool end_flag, const std::string& end_reason,
                                          const std::string& display_text) {
  const std::string display(foundation::TrimBlanks(display_text));
  // A blank display text keeps the message set by SetExitText.
  if (!display.empty()) exit_message_ = display;
  // The comparison comes after the display text was trimmed, so a display text of " * " means no
  // message.
  if (exit_message_ == "*") exit_message_.clear();
  exit_message_ = std::string(foundation::TrimBlanks(exit_message_));

  Log(std::string("Exit sequence:<tab>end flag=") + (end_flag ? "1" : "0") + " reason=|" +
      end_reason + "|");
  if (!exit_link_.empty()) Log("Exit link:<tab>" + exit_link_);
  if (!exit_message_.empty() && show_message_) show_message_(exit_message_);
  // Set even when no message was shown or no viewer exists, so ExitDone is true after any run.
  exit_done_ = true;
}

void LoggingExitSequence::StartSelfRemoval() {
  if (!remove_program_) return;
  const std::error_code error = remove_program_();
  // A failed removal is only logged; the caller learns nothing of it.
  if (error) Log("Removing the program file failed:<tab>" + error.message());
}

void LoggingExitSequence::Log(std::string_view line) const {
  if (log_) log_(line);
}

}  // namespace kx::startup
