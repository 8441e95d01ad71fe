/*
 * Tests ParticipantChat, which prints the consultant's chat lines and links, logs records it
 * cannot read, and answers with scripted lines through a send callback. Received takes the kind,
 * the record bytes and the peer's version. Version 1 joins the fields with byte 2, and version 2
 * uses 32-bit numbers, low byte first, with length-prefixed strings. The Script gives the
 * participant's name, its number, the answer to each line, and an optional line said once when the
 * session runs. Send offers the queued lines to the callback, and a line the callback refuses
 * waits for a later Send.
 */
#include "participant/participant_chat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::participant {
namespace {

using session::connection::MsgKind;
using Bytes = std::vector<std::uint8_t>;

// The recipients field every record carries, used byte for byte in both forms.
const std::string kAll = "$$&&77$$99%%KRAX$$";

// Appends a 32-bit number low byte first, as version-2 records expect.
void Number(Bytes& out, std::int32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void Counted(Bytes& out, const std::string& text) {
  Number(out, static_cast<std::int32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}
// Version-1 record: sender, recipients and text joined by byte 2.
Bytes TextForm(const std::string& sender, const std::string& text) {
  const std::string joined = sender + '\x02' + kAll + '\x02' + text;
  return Bytes(joined.begin(), joined.end());
}
// Version-2 record: sender number, counted sender name, a zero number, counted recipients, counted
// text.
Bytes CountedLine(std::int32_t from, const std::string& sender, const std::string& text) {
  Bytes out;
  Number(out, from);
  Counted(out, sender);
  Number(out, 0);
  Counted(out, kAll);
  Counted(out, text);
  return out;
}

struct Sent {
  MsgKind kind;
  Bytes data;
};

class ParticipantChatTest : public ::testing::Test {
 protected:
  ParticipantChat Make(ParticipantChat::Script script) {
    return ParticipantChat(
        std::move(script), [this](std::string_view line) { printed_.emplace_back(line); },
        [this](std::string_view line) { logged_.emplace_back(line); });
  }
  // room is how many lines the callback accepts. Once it is used up the callback returns false,
  // and the chat must keep the rest.
  std::vector<Sent> Send(ParticipantChat& chat, std::int32_t version, int room = 100) {
    std::vector<Sent> sent;
    chat.Send(version, [&](MsgKind kind, std::span<const std::uint8_t> data) {
      if (room-- <= 0) return false;
      sent.push_back({kind, Bytes(data.begin(), data.end())});
      return true;
    });
    return sent;
  }

  std::vector<std::string> printed_;
  std::vector<std::string> logged_;
};

TEST_F(ParticipantChatTest, PrintsAndAnswersInTheFormOfEachVersion) {
  ParticipantChat chat = Make({"Tn", 2, "Danke", std::nullopt});
  // The version-1 line is printed, and the answer goes out in version 1's text form.
  chat.Received(MsgKind::kChat, TextForm("Berater", "Hallo"), 1);
  std::vector<Sent> sent = Send(chat, 1);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].kind, MsgKind::kChat);
  EXPECT_EQ(sent[0].data, TextForm("Tn", "Danke"));

  // The text bytes 0xFC and 0xDF print as "ü" and "ß" in "Grüße", so received text is converted
  // before printing. The literal is split because "e" is a hex digit and would otherwise join
  // "\xDF".
  chat.Received(MsgKind::kChat,
                CountedLine(1, "Berater",
                            "Gr\xFC\xDF"
                            "e"),
                2);
  sent = Send(chat, 2);
  ASSERT_EQ(sent.size(), 1U);
  // In version 2 the answer carries the participant's number, 2, as its sender.
  EXPECT_EQ(sent[0].data, CountedLine(2, "Tn", "Danke"));
  EXPECT_EQ(printed_, (std::vector<std::string>{"chat: Berater: Hallo", "chat: Berater: Grüße"}));
}

TEST_F(ParticipantChatTest, OwnLinesComingBackAreNeitherPrintedNorAnswered) {
  ParticipantChat chat = Make({"Tn", 2, "Danke", "Hallo"});
  // Called twice, it still queues the opening line only once.
  chat.SessionRunning();
  chat.SessionRunning();  // said once only
  ASSERT_EQ(Send(chat, 2).size(), 1U);
  // A line from number 2 named "Tn" is taken as the participant's own line coming back. It is not
  // printed, and no answer is queued.
  chat.Received(MsgKind::kChat, CountedLine(2, "Tn", "Hallo"), 2);
  EXPECT_TRUE(printed_.empty());
  EXPECT_TRUE(Send(chat, 2).empty());
  // The same text from someone else is a line of theirs.
  chat.Received(MsgKind::kChat, CountedLine(1, "Berater", "Hallo"), 2);
  EXPECT_EQ(printed_, std::vector<std::string>{"chat: Berater: Hallo"});
}

TEST_F(ParticipantChatTest, PrintsPushedLinksWithoutControlCharacters) {
  ParticipantChat chat = Make({});
  // A link record: sender number, a zero number, the counted name, the recipients and the URL. The
  // URL ends in an ESC sequence.
  Bytes link;
  Number(link, 1);
  Number(link, 0);
  Counted(link, "Berater");
  Counted(link, kAll);
  Counted(link, "http://a.de/\x1B[2J");
  chat.Received(MsgKind::kChatLink, link, 2);
  chat.Received(MsgKind::kChat,
                TextForm("Berater",
                         "a\x9D"
                         "b\nc"),
                1);
  // ESC, byte 0x9D and the newline each print as a space.
  EXPECT_EQ(printed_,
            (std::vector<std::string>{"link: Berater: http://a.de/ [2J", "chat: Berater: a  b c"}));
}

TEST_F(ParticipantChatTest, MalformedRecordsAreDroppedAndLogged) {
  ParticipantChat chat = Make({"Tn", 2, "Danke", std::nullopt});
  // The record claims a 500-byte sender name with no bytes behind it.
  Bytes past_end;
  Number(past_end, 1);
  Number(past_end, 500);
  chat.Received(MsgKind::kChat, past_end, 2);
  // Two bytes without separators are no version-1 record. A record in the chat layout sent as a
  // link does not read as a link. Each of the three is logged once, and none is printed or
  // answered.
  chat.Received(MsgKind::kChat, Bytes{'a', 'b'}, 1);
  chat.Received(MsgKind::kChatLink, CountedLine(1, "a", "b"), 2);
  EXPECT_TRUE(printed_.empty());
  EXPECT_TRUE(Send(chat, 2).empty());
  EXPECT_EQ(logged_.size(), 3U);
}

TEST_F(ParticipantChatTest, ALineThatDoesNotFitWaitsForTheNextAnswer) {
  ParticipantChat chat = Make({"Tn", 2, "Danke", std::nullopt});
  chat.Received(MsgKind::kChat, TextForm("Berater", "eins"), 1);
  chat.Received(MsgKind::kChat, TextForm("Berater", "zwei"), 1);
  // With room for one line only the first answer goes out. The second waits for the next Send,
  // after which nothing is left.
  EXPECT_EQ(Send(chat, 1, 1).size(), 1U);
  EXPECT_EQ(Send(chat, 1).size(), 1U);
  EXPECT_TRUE(Send(chat, 1).empty());
}

}  // namespace
}  // namespace kx::participant
