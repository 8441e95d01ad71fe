// The prompts as skinned dialogs: German captions and titles, the answers of their buttons, the
// frame, the security code's OK rule, the input dialog's values, and above all that a dialog
// neither stalls nor re-enters the network loop.
#include "ui/dialogs/qt_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/reactor_qt_bridge.h"
#include "platform/reactor.h"
#include "platform/system_clock.h"
#include "support/offscreen_app.h"
#include "ui/dialogs/input_query_dialog.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/open_dialogs.h"
#include "ui/dialogs/security_code_dialog.h"
#include "ui/skin/kachel_form_frame.h"
#include "ui/skin/skin_images.h"
#include "uikit/built_in_skin_sheet.h"

namespace kx::ui {
namespace {

using namespace std::chrono_literals;
using uikit::MessageButton;
using uikit::MessageDialogType;
using uikit::ModalResult;

// Runs Qt's events until done holds; false after a generous limit (a hang, not a speed check).
template <typename Done>
bool RunUntil(Done done) {
  QElapsedTimer limit;
  limit.start();
  while (!done()) {
    if (limit.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// The newest visible dialog of the open-dialog list of that class.
template <typename Dialog>
Dialog* NewestDialog() {
  for (auto it = OpenDialogs::Forms().rbegin(); it != OpenDialogs::Forms().rend(); ++it) {
    if (auto* dialog = dynamic_cast<Dialog*>(*it); dialog && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

class QtPromptsTest : public ::testing::Test {
 protected:
  QtPromptsTest() { kx::test::OffscreenApp(); }
  ~QtPromptsTest() override {
    OpenDialogs::HideAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  std::vector<std::string> log_;
  QtPrompts prompts_{"Kavalonix", {}, [this](std::string_view line) { log_.emplace_back(line); }};
};

TEST_F(QtPromptsTest, MessageDialogShowsGermanCaptionsAndAnswersItsButtons) {
  struct Case {
    MessageDialogType type;
    std::vector<MessageButton> buttons;
    std::string title;
    QString shown_title;
    std::vector<QString> captions;
    int pressed;  // index, or -1 for Escape
    ModalResult answer;
  };
  const std::vector<Case> cases = {
      {MessageDialogType::kWarning,
       {MessageButton::kNo, MessageButton::kYes},
       "",
       "Warnung",
       {"&Ja", "&Nein"},
       1,
       ModalResult::kNo},
      {MessageDialogType::kConfirmation,
       {MessageButton::kYes, MessageButton::kNo},
       "",
       "Bestätigung",
       {"&Ja", "&Nein"},
       -1,
       ModalResult::kNo},
      {MessageDialogType::kError,
       {MessageButton::kOk, MessageButton::kCancel},
       "",
       "Fehler",
       {"&OK", "&Abbrechen"},
       -1,
       ModalResult::kCancel},
      {MessageDialogType::kCustom,
       {MessageButton::kOk},
       "",
       "Kavalonix",
       {"&OK"},
       0,
       ModalResult::kOk},
      {MessageDialogType::kInformation,
       {MessageButton::kRetry, MessageButton::kAbort},
       "Eigener",
       "Eigener",
       {"&Abbrechen", "&Wiederholen"},
       1,
       ModalResult::kRetry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown_title.toStdString());
    std::optional<ModalResult> answer;
    prompts_.ShowMessageDialog({"Zeile eins\r\nZeile zwei", c.type, c.buttons, c.title},
                               [&answer](ModalResult result) { answer = result; });
    MessageDialogForm* dialog = NewestDialog<MessageDialogForm>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(answer.has_value());  // opened, not waited for
    EXPECT_EQ(dialog->windowTitle(), c.shown_title);
    EXPECT_TRUE(dialog->isModal());
    std::vector<QString> captions;
    for (QPushButton* button : dialog->dialog_buttons()) captions.push_back(button->text());
    EXPECT_EQ(captions, c.captions);
    bool has_text = false;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      has_text = has_text || label->text() == "Zeile eins\nZeile zwei";
    }
    EXPECT_TRUE(has_text);
    if (c.pressed >= 0) {
      dialog->dialog_buttons()[static_cast<std::size_t>(c.pressed)]->click();
    } else {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(dialog, &escape);
    }
    EXPECT_EQ(answer, c.answer);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(NewestDialog<MessageDialogForm>(), nullptr);  // closed, freed and off the list
  }
}

TEST_F(QtPromptsTest, MessageDialogIsRaisedAboveOtherWindowsShortlyAfterShowing) {
  prompts_.ShowMessageDialog({"Text", MessageDialogType::kInformation, {MessageButton::kOk}, ""},
                             {});
  MessageDialogForm* dialog = NewestDialog<MessageDialogForm>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->MadeTopmost());
  ASSERT_TRUE(RunUntil([dialog] { return dialog->MadeTopmost(); }));
  EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(QtPromptsTest, DialogsWearTheTileFrameWithTheirContentUnderTheTitleBar) {
  const SkinImages skin(uikit::BuiltInSkinSheet());
  MessageDialogForm plain({"Text", MessageDialogType::kCustom, {MessageButton::kOk}, ""}, "Titel");
  plain.FinishLayout();
  TkxDialog::SetSkinImages(&skin);
  MessageDialogForm framed({"Text", MessageDialogType::kCustom, {MessageButton::kOk}, ""}, "Titel");
  framed.show();
  TkxDialog::SetSkinImages(nullptr);

  ASSERT_NE(framed.frame(), nullptr);
  EXPECT_EQ(plain.frame(), nullptr);
  EXPECT_EQ(framed.frame()->Title(), "Titel");
  EXPECT_EQ(framed.size(), plain.size() + QSize(16, 30));
  EXPECT_TRUE(framed.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(framed.isVisible());  // the frame went on before the window was shown
  const QPushButton* plain_ok = plain.dialog_buttons()[0];
  const QPushButton* framed_ok = framed.dialog_buttons()[0];
  EXPECT_EQ(framed_ok->pos(), plain_ok->pos() + QPoint(8, 24));
  EXPECT_EQ(framed_ok->height(), plain_ok->height() - 4);  // the message dialog's 4, not 2
}

TEST_F(QtPromptsTest, SecurityCodeNeedsMoreThanThreeCharactersAndCancelAnswersEmpty) {
  std::vector<std::string> answers;
  for (const bool confirm : {true, false}) {
    prompts_.AskSecurityCode([&answers](std::string code) { answers.push_back(code); });
    SecurityCodeDialog* dialog = NewestDialog<SecurityCodeDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Sicherheitscode-Eingabe");
    dialog->field()->setText("123");
    EXPECT_FALSE(dialog->ok_button()->isEnabled());
    dialog->field()->setText(" 1234 ");
    EXPECT_TRUE(dialog->ok_button()->isEnabled());
    if (confirm) {
      dialog->ok_button()->click();
    } else {
      dialog->close();  // the frame's close button does the same
    }
  }
  EXPECT_EQ(answers, (std::vector<std::string>{" 1234 ", ""}));
}

TEST_F(QtPromptsTest, InputQueryAnswersTheFieldsAfterOkAndNothingForShortArrays) {
  std::vector<std::optional<std::vector<std::string>>> answers;
  const auto keep = [&answers](std::optional<std::vector<std::string>> values) {
    answers.push_back(std::move(values));
  };
  prompts_.InputQueryDialog({"Zu kurz", 1, {{"a", "b"}, {"x"}, {5, 5}, {false, false}}}, keep);
  ASSERT_EQ(answers.size(), 1u);  // at once, without a dialog
  EXPECT_EQ(answers[0], std::nullopt);

  prompts_.InputQueryDialog(
      {"Passwort ändern", 1, {{"Alt:", "Neu:"}, {"alt", ""}, {50, 4}, {false, true}}}, keep);
  InputQueryForm* form = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* found = dynamic_cast<InputQueryForm*>(widget); found && found->isVisible()) {
      form = found;
    }
  }
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "Passwort ändern");
  ASSERT_EQ(form->fields().size(), 2u);
  EXPECT_EQ(form->fields()[0]->selectedText(), "alt");
  EXPECT_EQ(form->fields()[1]->echoMode(), QLineEdit::Password);
  form->fields()[1]->setText("langes");  // cut to its maximum length
  form->accept();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1], (std::vector<std::string>{"alt", "lang"}));
}

// The network loop runs inside Qt's loop (ReactorQtBridge). A dialog opened from a reactor
// callback must not hold the loop, a wait inside a callback must be refused (waiting there would
// hold it, dispatching would re-enter it), and a wait on Qt's side must keep it running.
TEST_F(QtPromptsTest, DialogsNeverStallOrReenterTheNetworkLoop) {
  platform::SystemClock clock;
  platform::Reactor reactor(clock);
  const platform::ReactorQtBridge bridge(reactor);
  QtPrompts prompts(
      "Kavalonix", [&reactor] { return reactor.Dispatching(); },
      [this](std::string_view line) { log_.emplace_back(line); });

  // Opened from a callback: the callback returns, the loop's timer goes on ticking.
  std::optional<std::string> code;
  bool answered_inside_callback = true;
  bool callback_returned = false;
  reactor.Post([&] {
    prompts.AskSecurityCode([&](std::string typed) {
      code = typed;
      answered_inside_callback = reactor.Dispatching();
    });
    callback_returned = true;
  });
  int ticks = 0;
  const auto timer = reactor.StartRepeating(5ms, [&ticks] { ++ticks; });
  ASSERT_TRUE(RunUntil([&] { return ticks >= 3; }));
  EXPECT_TRUE(callback_returned);
  SecurityCodeDialog* entry = NewestDialog<SecurityCodeDialog>();
  ASSERT_NE(entry, nullptr);
  entry->field()->setText("482913");
  entry->ok_button()->click();
  EXPECT_EQ(code, "482913");
  EXPECT_FALSE(answered_inside_callback);
  reactor.CancelTimer(timer);

  // Waiting inside a callback is refused at once.
  std::optional<bool> waited;
  reactor.Post([&] { waited = prompts.WaitUntil([] { return false; }); });
  ASSERT_TRUE(RunUntil([&] { return waited.has_value(); }));
  EXPECT_FALSE(*waited);
  EXPECT_EQ(log_, std::vector<std::string>{"Dialog not awaited:<tab>inside a network callback"});

  // A wait on Qt's side: the reactor answers the dialog from one of its own callbacks.
  std::optional<ModalResult> result;
  QTimer::singleShot(0, [&] {
    result = uikit::RunMessageDialog(
        prompts,
        {"Warten", MessageDialogType::kConfirmation, {MessageButton::kYes, MessageButton::kNo}, ""},
        ModalResult::kNone);
  });
  reactor.StartOneShot(20ms, [&] {
    if (MessageDialogForm* dialog = NewestDialog<MessageDialogForm>()) {
      dialog->dialog_buttons()[0]->click();
    }
  });
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result, ModalResult::kYes);
}

}  // namespace
}  // namespace kx::ui
