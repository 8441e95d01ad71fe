/*
 * Maps each main-form dialog onto a static QMessageBox call with the stored parent and title; the
 * text passes through DisplayText for its line breaks.
 */
#include "ui/qt_dialogs.h"

#include <QMessageBox>

#include "ui/display_text.h"

namespace kx::ui {
void QtDialogs::ShowWarning(const std::string& text) {
  QMessageBox::warning(parent_, QString::fromStdString(title_), DisplayText(text));
}

void QtDialogs::ShowError(const std::string& text) {
  QMessageBox::critical(parent_, QString::fromStdString(title_), DisplayText(text));
}

bool QtDialogs::AskYesNo(const std::string& text) {
  // The question uses the warning box with No as the default button; only Yes returns true, so
  // Escape counts as no.
  return QMessageBox::warning(parent_, QString::fromStdString(title_), DisplayText(text),
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) == QMessageBox::Yes;
}

void QtDialogs::ShowInformation(const std::string& text) {
  QMessageBox::information(parent_, QString::fromStdString(title_), DisplayText(text));
}

}  // namespace kx::ui
