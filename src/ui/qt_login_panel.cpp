/*
 * Builds the login dialog from the common dialog with only the fields the entries ask for. It
 * shows the dialog application-modal without a nested loop and blocks in the prompts' WaitUntil
 * until the finished handler has stored an answer. The answer lives in a shared pointer, so it
 * outlives the self-deleting dialog for the reads after the wait.
 */
#include "ui/qt_login_panel.h"

#include <QPointer>
#include <memory>
#include <optional>

#include "ui/dialogs/kx_dialog.h"

namespace kx::ui {
namespace {

constexpr int kCaptionWidth = 110;
constexpr int kButtonWidth = 75;

struct Answer {
  bool confirmed = false;
  QString user_id;
  QString password;
  bool save = false;
};

}  // namespace

mediation::LoginResult QtLoginPanel::ShowLoginPanel(mediation::LoginEntries& entries) {
  auto* dialog = new TkxDialog(nullptr, 0);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Login"));
  QLineEdit* user = nullptr;
  QLineEdit* password = nullptr;
  QCheckBox* save = nullptr;
  if (entries.ask_user_id) {
    user = dialog->AddLabeledEdit(QStringLiteral("Benutzerkennung:"), -1, kCaptionWidth);
    user->setText(QString::fromStdString(entries.user_id));
  }
  if (entries.ask_password) {
    password = dialog->AddLabeledEdit(QStringLiteral("Passwort:"), -1, kCaptionWidth);
    password->setEchoMode(QLineEdit::Password);
    password->setText(QString::fromStdString(entries.password));
    // The save box is offered only together with the password field.
    if (entries.save_box_allowed) {
      save = dialog->AddCheckBox(QStringLiteral("Login-Daten speichern"), entries.save);
    }
  }
  dialog->AddStandardButton(kMrOk, kButtonWidth);
  dialog->AddStandardButton(kMrCancel, kButtonWidth);

  auto answer = std::make_shared<std::optional<Answer>>();
  QObject::connect(dialog, &QDialog::finished, dialog, [=](int result) {
    Answer given;
    given.confirmed = result == kMrOk;
    // User ID and password are trimmed at both ends.
    if (user) given.user_id = user->text().trimmed();
    if (password) given.password = password->text().trimmed();
    // Without the box, the given save flag passes through unchanged.
    given.save = save != nullptr ? save->isChecked() : entries.save;
    *answer = given;
  });
  QPointer<TkxDialog> open(dialog);
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
  dialog->activateWindow();
  // When waiting is refused, a dialog still open is closed, and the QPointer skips one already
  // deleted. The close emits finished with a non-OK result, so the answer reads as cancelled.
  if (!prompts_.WaitUntil([&answer] { return answer->has_value(); }) && open) open->close();

  // A cancel or a missing answer clears both entries, asked for or not.
  if (!answer->has_value() || !(*answer)->confirmed) {
    entries.user_id.clear();
    entries.password.clear();
    return mediation::LoginResult::kCancelled;
  }
  // Fields that were not asked for keep their given values.
  if (user) entries.user_id = (*answer)->user_id.toStdString();
  if (password) entries.password = (*answer)->password.toStdString();
  entries.save = (*answer)->save;
  return mediation::LoginResult::kConfirmed;
}

}  // namespace kx::ui
