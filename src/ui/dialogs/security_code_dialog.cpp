#include "ui/dialogs/security_code_dialog.h"

#include <utility>

namespace kx::ui {
namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

SecurityCodeDialog::SecurityCodeDialog(std::function<void(std::string)> answered)
    // The caller ends the session on an empty answer, so the model has nothing more to do.
    : TkxDialog(nullptr, 0), entry_([] {}), answered_(std::move(answered)) {
  setWindowTitle(Text(uikit::kSecurityCodeCaption));
  setWindowFlag(Qt::WindowStaysOnTopHint);  // the session waits for it
  AddLabel(Text(uikit::kSecurityCodePrompt));
  AddSpace(5);
  field_ = AddLabeledEdit(Text(uikit::kSecurityCodeFieldCaption), kFieldWidth, -1);
  ok_ = AddStandardButton(kMrOk, kButtonWidth);
  AddStandardButton(kMrCancel, kButtonWidth);
  ok_->setEnabled(false);
  connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
    entry_.TextChanged(text.toStdString());
    ok_->setEnabled(entry_.OkEnabled());
  });
}

void SecurityCodeDialog::done(int result) {
  std::string answer = result == kMrOk && entry_.OkEnabled() ? entry_.Confirm() : entry_.Cancel();
  TkxDialog::done(result);
  if (auto answered = std::exchange(answered_, nullptr)) answered(std::move(answer));
}

}  // namespace kx::ui
