// The sign-in's credentials dialog: what it asks, what it gives back (trimmed), and that it
// counts as cancelled where its answer cannot be awaited.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "support/offscreen_app.h"
#include "ui/dialogs/open_dialogs.h"
#include "ui/dialogs/qt_prompts.h"
#include "ui/qt_login_panel.h"

namespace kx::ui {
namespace {

TkxDialog* OpenLogin() {
  for (QWidget* form : OpenDialogs::Forms()) {
    if (form->isVisible() && form->windowTitle() == "Login") return dynamic_cast<TkxDialog*>(form);
  }
  return nullptr;
}

TEST(QtLoginPanel, GivesTheTrimmedEntriesAfterOk) {
  kx::test::OffscreenApp();
  QtPrompts prompts("Kavalonix", {}, {});
  QtLoginPanel panel(prompts);
  mediation::LoginEntries entries;
  entries.ask_user_id = entries.ask_password = entries.save_box_allowed = true;
  entries.user_id = "alt";
  // The user types while the panel waits.
  QTimer::singleShot(0, [] {
    TkxDialog* dialog = OpenLogin();
    ASSERT_NE(dialog, nullptr);
    const QList<QLineEdit*> fields = dialog->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0]->text(), "alt");
    EXPECT_EQ(fields[1]->echoMode(), QLineEdit::Password);
    fields[0]->setText("  anna ");
    fields[1]->setText(" geheim ");
    dialog->findChild<QCheckBox*>()->setChecked(true);
    dialog->dialog_buttons()[0]->click();
  });
  EXPECT_EQ(panel.ShowLoginPanel(entries), mediation::LoginResult::kConfirmed);
  EXPECT_EQ(entries.user_id, "anna");
  EXPECT_EQ(entries.password, "geheim");
  EXPECT_TRUE(entries.save);
}

TEST(QtLoginPanel, CountsAsCancelledWhereItCannotWait) {
  kx::test::OffscreenApp();
  QtPrompts prompts("Kavalonix", [] { return true; }, {});
  QtLoginPanel panel(prompts);
  mediation::LoginEntries entries;
  entries.ask_password = true;
  entries.password = "vorher";
  EXPECT_EQ(panel.ShowLoginPanel(entries), mediation::LoginResult::kCancelled);
  EXPECT_EQ(entries.password, "");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(OpenLogin(), nullptr);  // the dialog went again
}

}  // namespace
}  // namespace kx::ui
