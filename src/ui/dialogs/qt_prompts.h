#pragma once
// The program's prompts as skinned dialogs. Each dialog is application-modal but opened without
// a nested event loop: the call returns at once and the answer arrives from Qt's own loop, which
// also keeps running the network loop (platform/qt/reactor_qt_bridge.h). WaitUntil runs Qt's
// events until the answer is there; inside a network callback it refuses, logs one line and
// returns false, since the network loop could then neither go on nor be re-entered. UI thread
// only.

#include <QPointer>
#include <functional>
#include <string>
#include <string_view>

#include "ui/dialogs/inactivity_dialog.h"
#include "uikit/prompts.h"

namespace kx::ui {

class QtPrompts final : public uikit::Prompts {
 public:
  using LogSink = std::function<void(std::string_view line)>;

  // inside_dispatch tells whether a network callback is running now; application_title is the
  // title of custom message dialogs.
  QtPrompts(std::string application_title, std::function<bool()> inside_dispatch, LogSink log);

  void ShowMessageDialog(uikit::MessageRequest request,
                         Answer<uikit::ModalResult> answered) override;
  void InputQueryDialog(uikit::InputQueryRequest request,
                        Answer<std::optional<std::vector<std::string>>> answered) override;
  void AskSecurityCode(Answer<std::string> answered) override;
  void ShowInactivityDialog(int seconds, std::function<void()> end_session) override;
  void CloseInactivityDialog() override;
  bool WaitUntil(const std::function<bool()>& done) override;

  // The open inactivity question, or null.
  TfrmTotmann* inactivity_dialog() const { return inactivity_; }

 private:
  std::string application_title_;
  std::function<bool()> inside_dispatch_;
  LogSink log_;
  QPointer<TfrmTotmann> inactivity_;
};

}  // namespace kx::ui
