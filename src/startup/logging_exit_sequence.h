#pragma once
// A plain end sequence: it keeps the exit message the sign-in sets, chooses the message to show
// (the display text when not blank, else the stored one; "*" means none), hands it to a viewer
// and logs what it did. It stands in until the program's exit dialog exists. The removal of the
// program's file is handed to a remover; its failure is logged and otherwise ignored.

#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "startup/exit_sequence.h"

namespace kx::startup {

class LoggingExitSequence final : public ExitSequence {
 public:
  using LogSink = std::function<void(std::string_view line)>;
  using MessageViewer = std::function<void(const std::string& message)>;
  using FileRemover = std::function<std::error_code()>;

  // Each function may be empty. show_message is called with a non-empty exit message only.
  LoggingExitSequence(LogSink log, MessageViewer show_message, FileRemover remove_program = {});

  // The exit message and link the sign-in leaves for the end (the link is logged only).
  void SetExitText(std::string message, std::string link);

  void RunExitSequence(bool end_flag, const std::string& end_reason,
                       const std::string& display_text) override;
  bool ExitDone() const override { return exit_done_; }
  void StartSelfRemoval() override;

  // The message RunExitSequence chose; empty before it ran or when there was none.
  const std::string& ExitMessage() const { return exit_message_; }

 private:
  void Log(std::string_view line) const;

  LogSink log_;
  MessageViewer show_message_;
  FileRemover remove_program_;
  std::string exit_message_;
  std::string exit_link_;
  bool exit_done_ = false;
};

}  // namespace kx::startup
