/*
 * The dialog adds its question, the optional check box, and Yes and No. The question object owns
 * at most one such dialog, opens it without modality and turns its result into a grant and a
 * remembered tick. Both Finished and Close hand the dialog to deleteLater instead of deleting it.
 */
#include "ui/dialogs/remote_allowed_dialog.h"

#include <utility>

namespace kx::ui {

TfrmRemoteAllowed::TfrmRemoteAllowed(QWidget* owner, bool offer_check_box, bool ticked)
    : TkxDialog(owner, 0) {
  setWindowTitle(QStringLiteral("Fernsteuerung aktivieren"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  AddLabel(
      QStringLiteral("Ihr Computer soll ferngesteuert werden. Wollen Sie dies zulassen?\n"
                     "(Sie können jederzeit durch Drücken der Sicherheitstaste die "
                     "Fernsteuerung beenden.)"));
  if (offer_check_box) {
    check_box_ = AddCheckBox(QStringLiteral("Diesen Dialog nicht mehr anzeigen"), ticked);
  }
  AddStandardButton(kMrYes, kButtonWidth);
  AddStandardButton(kMrNo, kButtonWidth);
}

RemoteAllowedQuestion::RemoteAllowedQuestion(const config::TClientProgrammKonfig& konfig)
    : konfig_(konfig) {}

RemoteAllowedQuestion::~RemoteAllowedQuestion() = default;

std::optional<bool> RemoteAllowedQuestion::RememberedAnswer() const {
  if (!ticked_) return std::nullopt;
  return granted_;
}

void RemoteAllowedQuestion::Open(Answer answer) {
  if (dialog_) return;
  answer_ = std::move(answer);
  dialog_ =
      std::make_unique<TfrmRemoteAllowed>(nullptr, !konfig_.Get(config::BoolKey::fsni), ticked_);
  QObject::connect(dialog_.get(), &QDialog::finished, [this](int result) { Finished(result); });
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
}

void RemoteAllowedQuestion::Close() {
  // The answer is dropped first, so Close never calls it, even with no dialog open.
  answer_ = nullptr;
  if (!dialog_) return;
  // A click still on its way to the closing dialog must not answer.
  QObject::disconnect(dialog_.get(), &QDialog::finished, nullptr, nullptr);
  dialog_->hide();
  dialog_.release()->deleteLater();
}

void RemoteAllowedQuestion::Finished(int result) {
  // Anything but Yes refuses, and the tick survives only with Yes, so a refusal makes
  // RememberedAnswer give no value again.
  granted_ = result == kMrYes;
  QCheckBox* box = dialog_->check_box();
  ticked_ = granted_ && box != nullptr && box->isChecked();
  // The dialog is still inside its own signal: it goes once that returned.
  dialog_.release()->deleteLater();
  // The answer is moved out before the call and dialog_ is already null, so the callback may call
  // Open again.
  if (Answer answer = std::exchange(answer_, nullptr)) answer(granted_);
}

}  // namespace kx::ui
