/*
 * Drives a ChatWidget over a ChatModel inside an offscreen Qt application and checks how peer text
 * is shown, which history links open, how keys act in the input, the length cap, the link entry
 * and the retractable compartment. The fixture starts a session and opens the panel before each
 * test. The widget's link callback appends to opened_, so a test can see exactly which links were
 * handed out. Keys reach the input as synthetic QKeyEvents that are delivered at once.
 */
#include "collab/chat/qt/chat_widget.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTextBlock>
#include <string>
#include <vector>

#include "support/offscreen_app.h"

namespace kx::collab::chat {
namespace {

class ChatWidgetTest : public ::testing::Test {
 protected:
  // Every test starts from a started session with the panel open;
  // RetractedCompartmentMarksNewLines depends on that open state when it unchecks the title
  // button.
  ChatWidgetTest() {
    model_.SessionStarted();
    model_.SetTerms(2, 1);
    model_.SetPanelOpen(true);
  }

  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Only a KeyPress is sent and no release. sendEvent delivers synchronously, so the model has
    // already changed when Press returns.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&widget_.Input(), &press);
  }

  // Members are built in declaration order, so the application exists before widget_ is
  // constructed below it.
  QApplication& app_ = test::OffscreenApp();  // before any widget
  ChatModel model_;
  std::vector<std::string> opened_;
  // widget_ is declared after model_ and opened_, so both exist when the widget takes them. The
  // lambda captures only this.
  ChatWidget widget_{model_, [this](const std::string& link) { opened_.push_back(link); }};
};

TEST_F(ChatWidgetTest, PeerMarkupIsShownAsText) {
  model_.Receive(
      {"Anna", std::string(kEverybody), "<b>fett</b> <a href=\"file:///x\">y</a>", 2, 0});
  EXPECT_EQ(widget_.History().toPlainText().toStdString(),
            "Anna: <b>fett</b> <a href=\"file:///x\">y</a>");
  // The plain text matched above, but the markup could still have become formatting. No fragment
  // may carry an anchor, so the peer's href is not clickable.
  const QTextBlock block = widget_.History().document()->firstBlock();
  for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
    EXPECT_FALSE(fragment.fragment().charFormat().isAnchor());
  }
}

TEST_F(ChatWidgetTest, OnlyTheLinksOfTheHistoryOpenAndOnlyOnAClick) {
  model_.Receive({"Anna", std::string(kEverybody), "siehe https://a.de und www.b.de", 2, 0});
  // Receiving a line with links opens nothing by itself.
  EXPECT_TRUE(opened_.empty());
  for (const char* href : {"kx-chat-link:0", "kx-chat-link:1", "javascript:alert(1)",
                           "kx-chat-link:-1", "https://evil.example"}) {
    emit widget_.History().anchorClicked(QUrl(QString::fromLatin1(href)));
  }
  EXPECT_EQ(opened_, std::vector<std::string>{"https://a.de"});
}

TEST_F(ChatWidgetTest, EnterSendsAndShiftEnterBreaksTheLine) {
  EXPECT_FALSE(widget_.SendButton().isEnabled());
  widget_.Input().setPlainText("eins");
  // The cursor is moved to the end so that the Shift+Return line break goes after "eins".
  widget_.Input().moveCursor(QTextCursor::End);
  EXPECT_TRUE(widget_.SendButton().isEnabled());
  Press(Qt::Key_Return, Qt::ShiftModifier);
  widget_.Input().insertPlainText("zwei");
  Press(Qt::Key_Return, Qt::ControlModifier);  // does nothing
  ASSERT_TRUE(model_.History().empty());
  // A plain Return sends both lines as one text, "eins\nzwei", then empties the input, which
  // disables the button again.
  Press(Qt::Key_Return);
  ASSERT_EQ(model_.History().size(), 1U);
  EXPECT_EQ(model_.History()[0].text, "eins\nzwei");
  EXPECT_TRUE(widget_.Input().toPlainText().isEmpty());
  EXPECT_FALSE(widget_.SendButton().isEnabled());
}

TEST_F(ChatWidgetTest, InputIsCappedAndTheLinkEntryNeedsALink) {
  // A 2000-character paste is cut down to kMaxInputCharacters.
  widget_.Input().setPlainText(QString(2000, QChar('x')));
  EXPECT_EQ(widget_.Input().toPlainText().size(), static_cast<qsizetype>(kMaxInputCharacters));
  widget_.Input().setPlainText("siehe www.a.de");
  // PushTypedLink sends the input with a "[Link]: " prefix.
  widget_.PushTypedLink();
  ASSERT_EQ(model_.History().size(), 1U);
  EXPECT_EQ(model_.History()[0].text, "[Link]: siehe www.a.de");
}

TEST_F(ChatWidgetTest, RetractedCompartmentMarksNewLines) {
  // Unchecking the title button closes the panel in the model too.
  widget_.TitleButton().setChecked(false);
  EXPECT_FALSE(model_.PanelOpen());
  model_.Receive({"Anna", std::string(kEverybody), "hallo", 2, 0});
  // A line that arrives while the panel is retracted changes the title, and reopening restores
  // "Chat".
  EXPECT_NE(widget_.TitleButton().text(), QStringLiteral("Chat"));
  widget_.TitleButton().setChecked(true);
  EXPECT_EQ(widget_.TitleButton().text(), QStringLiteral("Chat"));
  // Nothing is sent from a retracted compartment.
  widget_.TitleButton().setChecked(false);
  widget_.Input().setPlainText("still");
  widget_.SendTyped();
  EXPECT_EQ(model_.History().size(), 1U);
}

}  // namespace
}  // namespace kx::collab::chat
