/*
 * Opens each prompt as a self-deleting, application-modal dialog and forwards its finished signal
 * to the caller's answer callback. The inactivity dialog is also kept by pointer, so it can be
 * closed from outside and is never opened twice. WaitUntil spins Qt's loop for callers that need
 * the answer before they return.
 */
#include "ui/dialogs/qt_prompts.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <utility>

#include "ui/dialogs/input_query_dialog.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/open_dialogs.h"
#include "ui/dialogs/security_code_dialog.h"

namespace kx::ui {
namespace {

// Opens a dialog without a nested event loop; it deletes itself once closed.
void OpenModal(QDialog* dialog) {
  // The dialog deletes itself after closing; the finished connections have it as context, so they
  // go with it.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

}  // namespace

QtPrompts::QtPrompts(std::string application_title, std::function<bool()> inside_dispatch,
                     LogSink log)
    : application_title_(std::move(application_title)),
      inside_dispatch_(std::move(inside_dispatch)),
      log_(std::move(log)) {}

void QtPrompts::ShowMessageDialog(uikit::MessageRequest request,
                                  Answer<uikit::ModalResult> answered) {
  auto* dialog = new MessageDialogForm(request, application_title_);
  // The finished value is the modal result given to done(), cast to the uikit enum; an empty
  // answered is skipped.
  QObject::connect(dialog, &QDialog::finished, dialog, [answered](int result) {
    if (answered) answered(static_cast<uikit::ModalResult>(result));
  });
  OpenModal(dialog);
}

void QtPrompts::InputQueryDialog(uikit::InputQueryRequest request,
                                 Answer<std::optional<std::vector<std::string>>> answered) {
  std::unique_ptr<InputQueryForm> form = InputQueryForm::Make(request);
  if (!form) {
    // A request the form cannot be made from answers at once with no values, as Cancel does.
    if (answered) answered(std::nullopt);
    return;
  }
  InputQueryForm* dialog = form.release();
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answered](int result) {
    if (!answered) return;
    if (result == QDialog::Accepted) {
      // The values are read in the finished handler, while the dialog still exists.
      answered(dialog->Values());
    } else {
      answered(std::nullopt);
    }
  });
  OpenModal(dialog);
}

void QtPrompts::AskSecurityCode(Answer<std::string> answered) {
  OpenModal(new SecurityCodeDialog(std::move(answered)));
}

void QtPrompts::ShowInactivityDialog(int seconds, std::function<void()> end_session) {
  // Only one inactivity dialog at a time; the QPointer turns null once the dialog is deleted,
  // which allows a new one.
  if (inactivity_) return;
  inactivity_ = new TfrmTotmann(seconds, std::move(end_session));
  OpenModal(inactivity_);
}

void QtPrompts::CloseInactivityDialog() {
  if (!inactivity_) return;
  TfrmTotmann* dialog = inactivity_;
  inactivity_ = nullptr;
  // It leaves the open-dialog list before hiding and is deleted on a later loop pass rather than
  // at once.
  OpenDialogs::Remove(dialog);
  dialog->hide();
  dialog->deleteLater();
}

bool QtPrompts::WaitUntil(const std::function<bool()>& done) {
  // An answer already there returns true at once, even inside a network callback.
  if (done()) return true;
  if (inside_dispatch_ && inside_dispatch_()) {
    if (log_) log_("Dialog not awaited:<tab>inside a network callback");
    return false;
  }
  // Qt's events run until the answer arrives or the application closes down; the final done() is
  // the result, so a shutdown without an answer gives false.
  while (!done() && !QCoreApplication::closingDown()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return done();
}

}  // namespace kx::ui
