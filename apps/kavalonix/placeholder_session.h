#pragma once
// PLACEHOLDER until the session object exists: a session that connects nowhere. It logs that it
// waits, never shows or watches, and ends when asked to (posting the end to the main form like
// a real session). Replace this file's use in main.cpp with the real session factory.

#include <functional>
#include <string>
#include <string_view>

#include "startup/main_form_handle.h"
#include "startup/session.h"

namespace kx::app {

class PlaceholderSession final : public startup::Session {
 public:
  using LogSink = std::function<void(std::string_view)>;
  PlaceholderSession(startup::MainFormHandle handle, LogSink log, std::int32_t session_number);
  ~PlaceholderSession() override;

  std::string EndText() const override { return {}; }
  bool EndFlag() const override { return false; }
  bool RemoteControlGranted() const override { return granted_; }
  void SetRemoteControl(bool granted) override { granted_ = granted; }
  bool IsShowing() const override { return false; }
  bool IsWatching() const override { return false; }
  void ResetShowMode() override {}
  void CloseSessionDialogs() override {}
  void EndSession() override;
  bool HasRecordingWriter() const override { return false; }
  void FinishRecording() override {}
  void SetCommentBuffers(const std::string&, const std::string&) override {}
  void ResumeVideoPreview() override {}
  void CancelRunningTransfer() override {}
  void PauseScreenUpdates() override {}
  void ResumeScreenUpdates() override {}
  void LeaveViewerDragMode() override {}
  void FinishViewerDrop() override {}

 private:
  startup::MainFormHandle handle_;
  LogSink log_;
  bool granted_ = false;
  bool end_posted_ = false;
};

}  // namespace kx::app
