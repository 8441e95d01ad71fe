/*
 * Tests the chat feature through the two record handlers it hands to the session: chat takes a
 * peer's received line, and chat_source appends waiting lines to each cycle's answer. The fixture
 * gives the handlers to functions_ and opens the panel. Receive and Cycle pass terms made of a
 * version, 1 and the peer's name; version 2 selects the counted form and lower versions select the
 * text form. Lines the feature logs land in log_.
 */
#include "collab/chat/chat_feature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::collab::chat {
namespace {

using session::connection::ChatTerms;
using session::connection::MsgKind;
using session::sitzung::SessionEvent;
using Bytes = std::vector<std::uint8_t>;

// An answer being built: it keeps the appended records and the own lines recorded, and counts each
// record as its data plus 3 bytes, so AnswerSize grows as the feature appends.
class FakeAnswer : public session::connection::CycleAppender {
 public:
  void AppendRecord(MsgKind kind, std::span<const std::uint8_t> data) override {
    records.push_back({kind, Bytes(data.begin(), data.end())});
    size += data.size() + 3;
  }
  void RecordOwnText(MsgKind kind, std::string_view utf8) override {
    // Only chat lines may be recorded.
    EXPECT_EQ(kind, MsgKind::kChat);
    recorded.emplace_back(utf8);
  }
  std::size_t AnswerSize() const override { return size; }

  struct Record {
    MsgKind kind;
    Bytes data;
  };
  std::vector<Record> records;
  std::vector<std::string> recorded;
  std::size_t size = 0;
};

class ChatFeatureTest : public ::testing::Test {
 protected:
  ChatFeatureTest() {
    feature_.GiveRecordHandlers(functions_);
    feature_.Model().SetPanelOpen(true);
  }

  std::optional<std::string> Receive(const Bytes& data, std::int32_t version) {
    return functions_.chat->LineReceived(data, ChatTerms{version, 1, "Anna"});
  }
  FakeAnswer Cycle(std::int32_t version) {
    FakeAnswer answer;
    functions_.chat_source->AppendTypedLines(answer, ChatTerms{version, 1, "Anna"});
    return answer;
  }

  std::vector<std::string> log_;
  ChatFeature feature_{[this](std::string_view line) { log_.emplace_back(line); }};
  session::connection::SessionFunctions functions_;
};

TEST_F(ChatFeatureTest, ReceivedLineIsRecordedShownAndSentOnInTheNextCycle) {
  const ChatLine line{"Anna", "Bert", "Hallo", 5, 7};
  EXPECT_EQ(Receive(EncodeChatLine(line, ChatFormat::kCounted), 2), "Anna: Hallo");
  EXPECT_EQ(feature_.Model().History().back().text, "Hallo");
  EXPECT_EQ(log_, std::vector<std::string>{"Chat: line received from Anna"});

  // The received line waits and is forwarded unchanged in the next cycle; after that it no longer
  // waits.
  const FakeAnswer answer = Cycle(2);
  ASSERT_EQ(answer.records.size(), 1U);
  EXPECT_EQ(answer.records[0].kind, MsgKind::kChat);
  EXPECT_EQ(DecodeChatLine(answer.records[0].data, ChatFormat::kCounted), line);
  EXPECT_TRUE(answer.recorded.empty());  // recorded once, when it arrived
  EXPECT_TRUE(Cycle(2).records.empty());
}

TEST_F(ChatFeatureTest, OwnLinesTakeTheFormOfTheVersionWhenSent) {
  feature_.Model().Send("vorher");
  // Version 0 selects the text form, which carries no handles.
  FakeAnswer answer = Cycle(0);
  ASSERT_EQ(answer.records.size(), 1U);
  EXPECT_EQ(answer.records[0].data,
            EncodeChatLine({"Berater", std::string(kEverybody), "vorher", kNoHandle, 0},
                           ChatFormat::kText));
  // Own lines are recorded when they are sent, as "name: text".
  EXPECT_EQ(answer.recorded, std::vector<std::string>{"Berater: vorher"});

  feature_.Model().Send("nachher");
  // The form is chosen when the line is sent, so the line sent at version 2 is counted and carries
  // handle 1.
  answer = Cycle(2);
  ASSERT_EQ(answer.records.size(), 1U);  // the first line is not sent again
  EXPECT_EQ(DecodeChatLine(answer.records[0].data, ChatFormat::kCounted),
            (ChatLine{"Berater", std::string(kEverybody), "nachher", 1, 0}));
}

TEST_F(ChatFeatureTest, LinkIsPushedAsItsOwnRecordAndNotRecorded) {
  // Running a cycle first lets the model learn version 2, so the link goes out as a link record
  // and not as a line.
  Cycle(2);  // the version is known from the cycle
  ASSERT_EQ(feature_.Model().PushLink("https://a.de"), SendOutcome::kSent);
  const FakeAnswer answer = Cycle(2);
  ASSERT_EQ(answer.records.size(), 1U);
  EXPECT_EQ(answer.records[0].kind, MsgKind::kChatLink);
  EXPECT_EQ(DecodeChatLink(answer.records[0].data),
            (ChatLine{"Berater", std::string(kEverybody), "https://a.de", 1, 0}));
  EXPECT_TRUE(answer.recorded.empty());
}

TEST_F(ChatFeatureTest, PeerCannotSpeakAsTheConsultant) {
  // A sender written like the consultant, with blanks, in other case or empty, is replaced by the
  // peer name from the terms.
  for (const char* sender : {"Berater", " berater ", ""}) {
    const Bytes data =
        EncodeChatLine({sender, std::string(kEverybody), "x", 5, 0}, ChatFormat::kCounted);
    EXPECT_EQ(Receive(data, 2), "Anna: x") << sender;
    EXPECT_EQ(feature_.Model().History().back().sender, "Anna");
  }
  const Bytes data = EncodeChatLine({"Berater", "alle", "y", 5, 0}, ChatFormat::kCounted);
  // With an empty peer name in the terms, the line is shown as from "Teilnehmer".
  EXPECT_EQ(functions_.chat->LineReceived(data, ChatTerms{2, 1, ""}), "Teilnehmer: y");
}

TEST_F(ChatFeatureTest, RefusedLineIsLoggedAndDropped) {
  // Three bytes cannot hold a counted line, and two plain bytes have no separators; each refusal
  // is logged with its size and form and leaves no history and nothing waiting.
  EXPECT_EQ(Receive({1, 2, 3}, 2), std::nullopt);
  EXPECT_EQ(Receive({'n', 'o'}, 1), std::nullopt);
  EXPECT_TRUE(feature_.Model().History().empty());
  EXPECT_FALSE(feature_.Model().HasWaiting());
  EXPECT_EQ(log_, (std::vector<std::string>{"Chat: line of 3 bytes refused (counted form)",
                                            "Chat: line of 2 bytes refused (text form)"}));
}

TEST_F(ChatFeatureTest, AFullAnswerTakesOneRecordPerCycle) {
  feature_.Model().Send("eins");
  feature_.Model().Send("zwei");
  FakeAnswer answer;
  // Starting the answer at the stop size still lets one record in, and the second one waits for
  // the next cycle.
  answer.size = ChatFeature::kAnswerStopBytes;
  functions_.chat_source->AppendTypedLines(answer, ChatTerms{2, 1, "Anna"});
  EXPECT_EQ(answer.records.size(), 1U);
  EXPECT_EQ(Cycle(2).records.size(), 1U);
}

TEST_F(ChatFeatureTest, SessionEndStopsSendingAndClosingDialogsForgets) {
  feature_.Model().Send("eins");
  // After the end is requested, Send is refused but the history stays; closing the dialogs then
  // clears both the history and the waiting lines.
  feature_.OnSessionEvent(SessionEvent::kEndRequested);
  EXPECT_EQ(feature_.Model().Send("zwei"), SendOutcome::kNoSession);
  EXPECT_EQ(feature_.Model().History().size(), 1U);
  feature_.OnSessionEvent(SessionEvent::kDialogsClosing);
  EXPECT_TRUE(feature_.Model().History().empty());
  EXPECT_FALSE(feature_.Model().HasWaiting());
  // The next session's connection starts it again.
  feature_.GiveRecordHandlers(functions_);
  EXPECT_EQ(feature_.Model().Send("drei"), SendOutcome::kSent);
}

}  // namespace
}  // namespace kx::collab::chat
