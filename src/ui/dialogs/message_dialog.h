#pragma once
// The framed message dialog: the type's icon, the text, and the asked buttons in their fixed
// order with German captions whatever the desktop's language. It closes with the modal result
// of the button pressed; Escape and the frame's close button answer Cancel, the help button
// closes nothing. 50 ms after it is shown, a dialog still visible is raised above every other
// window without moving or activating it, so it cannot end up hidden behind the session's
// windows.

#include <QTimer>
#include <chrono>
#include <cstdint>
#include <string>

#include "ui/dialogs/kx_dialog.h"
#include "uikit/message_dialog_rules.h"
#include "uikit/prompts.h"

namespace kx::ui {

class MessageDialogForm final : public TkxDialog {
 public:
  static constexpr int kButtonWidth = 75;

  MessageDialogForm(const uikit::MessageRequest& request, const std::string& application_title);

  // True once the topmost step has run.
  bool MadeTopmost() const { return made_topmost_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  static std::int64_t NowMs();
  void PollTopmost();

  uikit::TopmostStep topmost_;
  QTimer topmost_timer_;
  bool made_topmost_ = false;
  int cancel_result_ = kMrCancel;
};

}  // namespace kx::ui
