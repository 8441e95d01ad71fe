/*
 * Drives an InactivityCountdown from a precise Qt timer. Showing the dialog starts the countdown
 * once, and each tick refreshes the label when Poll reports a change. The dialog closes with
 * Cancel when the countdown ends with that result, or with OK after Continue.
 */
#include "ui/dialogs/inactivity_dialog.h"

#include <chrono>
#include <utility>

#include "ui/display_text.h"

namespace kx::ui {

TfrmTotmann::TfrmTotmann(int seconds, std::function<void()> end_session)
    : TkxDialog(nullptr, 0), countdown_(seconds, std::move(end_session)) {
  setWindowTitle(QString::fromUtf8(uikit::kInactivityCaption.data(),
                                   static_cast<qsizetype>(uikit::kInactivityCaption.size())));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  text_ = AddLabel(DisplayText(countdown_.Text()));
  continue_ = AddDialogButton(
      QString::fromUtf8(uikit::kInactivityContinueCaption.data(),
                        static_cast<qsizetype>(uikit::kInactivityContinueCaption.size())),
      kMrOk, kButtonWidth);
  SetNoClose();
  timer_.setTimerType(Qt::PreciseTimer);  // a coarse timer may fire before the tick is due
  timer_.setInterval(static_cast<int>(uikit::InactivityCountdown::kTickMs));
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

// Milliseconds of the monotonic clock, which changes to the wall clock cannot make jump.
std::int64_t TfrmTotmann::NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void TfrmTotmann::showEvent(QShowEvent* event) {
  TkxDialog::showEvent(event);
  // A later show, while counting or after a result, does not restart the countdown.
  if (countdown_.Counting() || countdown_.Result() != uikit::ModalResult::kNone) return;
  countdown_.Start(NowMs());
  timer_.start();
}

void TfrmTotmann::Tick() {
  if (countdown_.Poll(NowMs())) text_->setText(DisplayText(countdown_.Text()));
  if (countdown_.Counting()) return;
  timer_.stop();
  // Only a Cancel result closes the dialog here; the base done is called directly because the
  // override drops anything but OK.
  if (countdown_.Result() == uikit::ModalResult::kCancel) TkxDialog::done(kMrCancel);
}

void TfrmTotmann::done(int result) {
  // Escape must not dismiss the question; only "Fortsetzen" or the end of the countdown does.
  if (result != kMrOk) return;
  // The timer stops before Continue, so no tick runs against a countdown that has already ended.
  timer_.stop();
  countdown_.Continue();
  TkxDialog::done(kMrOk);
}

}  // namespace kx::ui
