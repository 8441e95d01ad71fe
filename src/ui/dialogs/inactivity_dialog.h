#pragma once
// TfrmTotmann: the question whether the session should go on after a long time without any
// action. It counts its seconds down once a second in its text; at zero it ends the session
// (once) and closes with Cancel, while "Fortsetzen" closes it with OK and the session goes on.
// The frame's close button does nothing. It stays above the other windows.

#include <QLabel>
#include <QTimer>
#include <functional>

#include "ui/dialogs/kx_dialog.h"
#include "uikit/inactivity_countdown.h"

namespace kx::ui {

class TfrmTotmann final : public TkxDialog {
 public:
  static constexpr int kButtonWidth = 75;

  TfrmTotmann(int seconds, std::function<void()> end_session);

  const uikit::InactivityCountdown& countdown() const { return countdown_; }
  QLabel* text_label() const { return text_; }
  QPushButton* continue_button() const { return continue_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  static std::int64_t NowMs();
  void Tick();

  uikit::InactivityCountdown countdown_;
  QLabel* text_ = nullptr;
  QPushButton* continue_ = nullptr;
  QTimer timer_;
};

}  // namespace kx::ui
