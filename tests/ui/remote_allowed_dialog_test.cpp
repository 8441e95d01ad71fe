// The remote-control question: one dialog at a time, its texts, and what its answers leave
// behind for the rest of the program run.
#include "ui/dialogs/remote_allowed_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <vector>

#include "support/offscreen_app.h"

namespace kx::ui {
namespace {

// Each test gets one RemoteAllowedQuestion over a fresh configuration, and Ask records each answer
// its callback receives in answers_.
class RemoteAllowedQuestionTest : public ::testing::Test {
 protected:
  RemoteAllowedQuestionTest() { kx::test::OffscreenApp(); }

  void Ask() {
    question_.Open([this](bool granted) { answers_.push_back(granted); });
  }
  // Indexes the open dialog's bottom-row buttons, so it is valid only while question_ has a
  // dialog.
  QPushButton* Button(int index) const { return question_.dialog()->dialog_buttons()[index]; }

  config::TClientProgrammKonfig konfig_{config::ConfigEnvironment{"PC", "key", {}}};
  RemoteAllowedQuestion question_{konfig_};
  std::vector<bool> answers_;
};

TEST_F(RemoteAllowedQuestionTest, ShowsItsTextsAndOnlyOneDialog) {
  Ask();
  ASSERT_TRUE(question_.IsOpen());
  TfrmRemoteAllowed* dialog = question_.dialog();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), "Fernsteuerung aktivieren");
  const QLabel* label = dialog->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(),
            "Ihr Computer soll ferngesteuert werden. Wollen Sie dies zulassen?\n(Sie können "
            "jederzeit durch Drücken der Sicherheitstaste die Fernsteuerung beenden.)");
  ASSERT_NE(dialog->check_box(), nullptr);
  EXPECT_EQ(dialog->check_box()->text(), "Diesen Dialog nicht mehr anzeigen");
  EXPECT_FALSE(dialog->check_box()->isChecked());
  ASSERT_EQ(dialog->dialog_buttons().size(), 2u);
  EXPECT_EQ(Button(0)->text(), "&Ja");
  EXPECT_EQ(Button(1)->text(), "&Nein");
  EXPECT_EQ(Button(0)->width(), 75);
  EXPECT_LT(Button(0)->x(), Button(1)->x());

  // A second Open while the dialog is up keeps the same dialog and never calls this callback; only
  // the first ask is answered.
  question_.Open([this](bool) { answers_.push_back(false); });  // a second ask while open
  EXPECT_EQ(question_.dialog(), dialog);
  Button(0)->click();
  EXPECT_EQ(answers_, std::vector<bool>{true});  // the first ask's answer, once
  EXPECT_FALSE(question_.IsOpen());
}

TEST_F(RemoteAllowedQuestionTest, OnlyAYesWithTheBoxTickedIsRemembered) {
  struct Case {
    const char* name;
    bool tick;
    int button;  // 0 Ja, 1 Nein, -1 the window closed
    bool granted;
    bool remembered;
  };
  // Yes answers true, while No and closing the window answer false. RememberedAnswer becomes true
  // only for Yes with the box ticked.
  const Case cases[] = {
      {"yes", false, 0, true, false},
      {"no, ticked", true, 1, false, false},
      {"closed, ticked", true, -1, false, false},
      {"yes, ticked", true, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same question_ serves every case, so answers_ is cleared to hold only this case's
    // answer.
    answers_.clear();
    Ask();
    ASSERT_TRUE(question_.IsOpen());
    question_.dialog()->check_box()->setChecked(c.tick);
    if (c.button < 0) {
      question_.dialog()->close();
    } else {
      Button(c.button)->click();
    }
    EXPECT_EQ(answers_, std::vector<bool>{c.granted});
    EXPECT_EQ(question_.RememberedAnswer(),
              c.remembered ? std::optional<bool>(true) : std::nullopt);
  }
}

TEST_F(RemoteAllowedQuestionTest, ClosedByTheSessionItAnswersNothing) {
  Ask();
  // Closing from outside drops the pending callback, so even after events are processed nothing is
  // answered.
  question_.Close();
  EXPECT_FALSE(question_.IsOpen());
  QApplication::processEvents();
  EXPECT_TRUE(answers_.empty());
}

TEST_F(RemoteAllowedQuestionTest, TheSettingLeavesTheCheckBoxOut) {
  // With this setting on, the dialog has no check box but still both buttons, and a Yes is not
  // remembered.
  konfig_.Set(config::BoolKey::fsni, true);
  Ask();
  EXPECT_EQ(question_.dialog()->check_box(), nullptr);
  EXPECT_EQ(question_.dialog()->dialog_buttons().size(), 2u);
  Button(0)->click();
  EXPECT_EQ(question_.RememberedAnswer(), std::nullopt);
}

}  // namespace
}  // namespace kx::ui
