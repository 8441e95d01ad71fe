/*
 * Tests the chat model on its own: what sending, pushing a link and receiving put into the shown
 * history and the waiting queue, the bounds on history, queue and input, attention while the panel
 * is closed, and Reset. The fixture starts a session with terms 2 and 1, so own lines carry handle
 * 1 and links are pushed as link records. The observer counts change notifications.
 */
#include "collab/chat/chat_model.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::collab::chat {
namespace {

// Drains the queue in order: NextWaiting reads the front and PopWaiting removes it until nothing
// waits.
std::vector<WaitingRecord> TakeWaiting(ChatModel& model) {
  std::vector<WaitingRecord> taken;
  for (; model.HasWaiting(); model.PopWaiting()) taken.push_back(model.NextWaiting());
  return taken;
}

class ChatModelTest : public ::testing::Test {
 protected:
  ChatModelTest() {
    model_.SetObserver([this] { ++changes_; });
    model_.SessionStarted();
    model_.SetTerms(2, 1);
  }

  ChatModel model_;
  int changes_ = 0;
};

TEST_F(ChatModelTest, OwnLineGoesToEverybodyWithTheOwnHandle) {
  ASSERT_EQ(model_.Send("  Hallo  "), SendOutcome::kSent);
  const std::vector<WaitingRecord> waiting = TakeWaiting(model_);
  ASSERT_EQ(waiting.size(), 1U);
  EXPECT_EQ(waiting[0].kind, WaitingRecord::Kind::kOwnLine);
  // The waiting line keeps the blanks as typed, while the shown line is trimmed and has an empty
  // recipient for everybody.
  EXPECT_EQ(waiting[0].line, (ChatLine{"Berater", std::string(kEverybody), "  Hallo  ", 1, 0}));
  EXPECT_FALSE(model_.HasWaiting());
  ASSERT_EQ(model_.History().size(), 1U);
  EXPECT_EQ(model_.History()[0], (ShownLine{"Berater", "", "Hallo", true}));
  EXPECT_EQ(model_.History()[0].Header(), "Berater: ");
  EXPECT_FALSE(model_.History()[0].ToNamedRecipient());
  // The recording text comes from the sent line, so it keeps the blanks.
  EXPECT_EQ(RecordingLine(waiting[0].line), "Berater:   Hallo  ");
}

TEST_F(ChatModelTest, NothingIsSentForEmptyInputOrWithoutSession) {
  // Blank-only input, line ends and the input placeholder all count as empty.
  for (const std::string_view typed :
       {std::string_view(""), std::string_view("  \r\n "), kInputPlaceholder}) {
    EXPECT_EQ(model_.Send(typed), SendOutcome::kEmpty);
    EXPECT_EQ(model_.PushLink(typed), SendOutcome::kEmpty);
    EXPECT_FALSE(ChatModel::CanSend(typed));
  }
  // A model whose session never started refuses with kNoSession and queues nothing.
  ChatModel idle;
  EXPECT_EQ(idle.Send("hallo"), SendOutcome::kNoSession);
  EXPECT_EQ(idle.PushLink("http://a.de"), SendOutcome::kNoSession);
  EXPECT_FALSE(model_.HasWaiting());
  EXPECT_FALSE(idle.HasWaiting());
  EXPECT_TRUE(model_.History().empty());
}

TEST_F(ChatModelTest, ReceivedLineIsShownAndForwarded) {
  // The control character is shown as a blank but forwarded unchanged.
  const ChatLine line{"Teilnehmer", "Berater", "Fra\x01ge?", 5, 7};
  model_.Receive(line);
  ASSERT_EQ(model_.History().size(), 1U);
  const ShownLine& shown = model_.History()[0];
  EXPECT_EQ(shown.Header(), "Teilnehmer an Berater: ");
  EXPECT_TRUE(shown.ToNamedRecipient());
  EXPECT_EQ(shown.text, "Fra ge?");
  EXPECT_FALSE(shown.own);
  const std::vector<WaitingRecord> waiting = TakeWaiting(model_);
  ASSERT_EQ(waiting.size(), 1U);
  EXPECT_EQ(waiting[0].kind, WaitingRecord::Kind::kForwardedLine);
  EXPECT_EQ(waiting[0].line, line);
}

TEST_F(ChatModelTest, LinkIsPushedFromVersionTwoAndSentAsLineBelow) {
  // At version 2 a link waits as a link record and is shown with a "[Link]: " prefix.
  ASSERT_EQ(model_.PushLink("http://a.de"), SendOutcome::kSent);
  std::vector<WaitingRecord> waiting = TakeWaiting(model_);
  ASSERT_EQ(waiting.size(), 1U);
  EXPECT_EQ(waiting[0].kind, WaitingRecord::Kind::kLink);
  EXPECT_EQ(waiting[0].line.text, "http://a.de");
  EXPECT_EQ(model_.History().back().text, "[Link]: http://a.de");

  // Below version 2, a link goes out as an own line whose text carries that prefix.
  model_.SetTerms(1, 1);
  ASSERT_EQ(model_.PushLink("http://b.de"), SendOutcome::kSent);
  waiting = TakeWaiting(model_);
  ASSERT_EQ(waiting.size(), 1U);
  EXPECT_EQ(waiting[0].kind, WaitingRecord::Kind::kOwnLine);
  EXPECT_EQ(waiting[0].line.text, "[Link]: http://b.de");
  EXPECT_TRUE(ChatModel::CanPushLink("siehe www.a.de"));
  EXPECT_FALSE(ChatModel::CanPushLink("siehe www.a"));
}

TEST_F(ChatModelTest, AttentionOnlyWhileRetracted) {
  // The panel starts closed, so a received line raises attention; opening clears it and keeps it
  // clear, and once closed again even an own line raises it.
  model_.Receive({"T", std::string(kEverybody), "eins", 2, 0});
  EXPECT_TRUE(model_.Attention());
  model_.SetPanelOpen(true);
  EXPECT_FALSE(model_.Attention());
  model_.Receive({"T", std::string(kEverybody), "zwei", 2, 0});
  EXPECT_FALSE(model_.Attention());
  model_.SetPanelOpen(false);
  model_.Send("drei");
  EXPECT_TRUE(model_.Attention());
  EXPECT_GT(changes_, 0);
}

TEST_F(ChatModelTest, ResetForgetsTheSession) {
  model_.Send("eins");
  model_.Reset();
  EXPECT_TRUE(model_.History().empty());
  EXPECT_FALSE(model_.HasWaiting());
  EXPECT_FALSE(model_.Attention());
  EXPECT_FALSE(model_.SessionRunning());
  EXPECT_EQ(model_.Version(), 0);
  EXPECT_EQ(model_.Send("zwei"), SendOutcome::kNoSession);
}

TEST_F(ChatModelTest, HistoryWaitingAndInputAreBounded) {
  // Five lines past kMaxHistoryLines drop the oldest five, so the first line kept is "5"; the
  // queue keeps at most kMaxWaitingLines.
  for (std::size_t i = 0; i < ChatModel::kMaxHistoryLines + 5; ++i) {
    model_.Receive({"T", std::string(kEverybody), std::to_string(i), 2, 0});
  }
  EXPECT_EQ(model_.History().size(), ChatModel::kMaxHistoryLines);
  EXPECT_EQ(model_.History().front().text, "5");
  EXPECT_EQ(TakeWaiting(model_).size(), ChatModel::kMaxWaitingLines);

  std::string typed;
  // Each "ä" is two UTF-8 bytes, so cutting to kMaxInputCharacters characters leaves twice that
  // many bytes; the cut counts characters, not bytes.
  for (std::size_t i = 0; i < kMaxInputCharacters + 3; ++i) typed += "ä";
  model_.Send(typed);
  EXPECT_EQ(TakeWaiting(model_).at(0).line.text.size(), kMaxInputCharacters * 2);
}

TEST_F(ChatModelTest, CopyTextIsOneLinePerEntry) {
  model_.Send("eins");
  model_.Receive({"Teilnehmer", std::string(kEverybody), "zwei", 2, 0});
  // Entries are joined by a newline with none at the end.
  EXPECT_EQ(model_.CopyText(), "Berater: eins\nTeilnehmer: zwei");
}

}  // namespace
}  // namespace kx::collab::chat
