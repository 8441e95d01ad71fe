#include "ui/qt_login_panel.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace kx::ui {

mediation::LoginResult QtLoginPanel::ShowLoginPanel(mediation::LoginEntries& entries) {
  QDialog dialog(parent_);
  dialog.setWindowTitle(QStringLiteral("Login"));
  auto* form = new QFormLayout(&dialog);
  auto* user = new QLineEdit(QString::fromStdString(entries.user_id), &dialog);
  auto* password = new QLineEdit(QString::fromStdString(entries.password), &dialog);
  password->setEchoMode(QLineEdit::Password);
  auto* save = new QCheckBox(QStringLiteral("Login-Daten speichern"), &dialog);
  save->setChecked(entries.save);
  if (entries.ask_user_id) form->addRow(QStringLiteral("Benutzerkennung:"), user);
  if (entries.ask_password) form->addRow(QStringLiteral("Passwort:"), password);
  if (entries.ask_password && entries.save_box_allowed) form->addRow(save);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);

  if (dialog.exec() != QDialog::Accepted) {
    entries.user_id.clear();
    entries.password.clear();
    return mediation::LoginResult::kCancelled;
  }
  entries.user_id = user->text().trimmed().toStdString();
  entries.password = password->text().trimmed().toStdString();
  entries.save = save->isChecked();
  return mediation::LoginResult::kConfirmed;
}

}  // namespace kx::ui
