// A real consultant session and the participant's engine chat over 127.0.0.1: a line each way,
// an answer, a pushed link, and the recording keeps the lines as "name: text".
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "collab/chat/chat_feature.h"
#include "loopback_fixture.h"
#include "participant/participant_chat.h"
#include "session/recording/kxl_reader.h"

namespace kx::collab::chat {
namespace {


// Runs a consultant session carrying the chat feature against a directly started participant,
// whose chat engine prints what it receives and answers.
class ChatLoopback : public session::sitzung::test::LoopbackFixture {
 protected:
  static constexpr const char* kTicket = "4711;challenge;response";

  // The options are set and the ticket registered before Connect makes the session.
  ChatLoopback() {
    konfig_.Set(config::BoolKey::ptpb, true);
    konfig_.Set(config::IntKey::cpub, 0);
    konfig_.Set(config::TextKey::azdn, "chat");
    tickets_.Add(kTicket);
  }

  // Each wait runs the session loop until the condition holds.
  bool Run(const std::function<bool()>& done) override { return RunUntil(done); }

  void Connect() {
    sitzung_ = Make(nullptr, nullptr, {&feature_});
    ASSERT_NE(sitzung_->Listener(), nullptr);
    participant::ParticipantPeer::Config peer;
    // The participant's hooks pass each received chat record, and each send request, with its
    // version to participant_chat_.
    peer.chat_received = [this](session::connection::MsgKind kind,
                                std::span<const std::uint8_t> data, std::int32_t version) {
      participant_chat_.Received(kind, data, version);
    };
    peer.chat_send = [this](std::int32_t version,
                            const session::connection::ParticipantSettings::ChatPut& put) {
      participant_chat_.Send(version, put);
    };
    StartDirectParticipant(peer, kTicket);
    // The participant's opening line follows this, and the first wait in the test relies on it.
    participant_chat_.SessionRunning();
  }

  bool Shown(const std::string& sender, const std::string& text) const {
    const auto& history = feature_.Model().History();
    return std::ranges::any_of(
        history, [&](const ShownLine& line) { return line.sender == sender && line.text == text; });
  }
  bool Printed(const std::string& line) const {
    return std::ranges::find(printed_, line) != printed_.end();
  }

  // The chat lines of the recording: "name: text" and whether they were received.
  std::vector<std::pair<std::string, bool>> RecordedLines() {
    std::ifstream in(dir_.Path() / "recordings" / "chat.kxl", std::ios::binary);
    session::recording::KxlReader reader(in);
    session::recording::KxlHeader header;
    std::vector<std::pair<std::string, bool>> lines;
    if (!reader.ReadHeader(header)) return lines;
    session::recording::KxlRecord record;
    while (reader.Next(record) == session::recording::KxlReadStatus::kRecord) {
      if (record.kind == 24) lines.emplace_back(record.data, record.received);
    }
    return lines;
  }

  std::vector<std::string> log_;
  ChatFeature feature_{[this](std::string_view line) { log_.emplace_back(line); }};
  std::vector<std::string> printed_;
  // Name, version, answer and opening line of the participant engine; the test shows "Hallo"
  // arriving first and "Danke" only after the consultant's line.
  participant::ParticipantChat participant_chat_{
      {"Tn", 2, "Danke", "Hallo"},
      [this](std::string_view line) { printed_.emplace_back(line); },
      {}};
};

TEST_F(ChatLoopback, ALineEachWayAnAnswerAndALink) {
  Connect();
  // Recording starts before the first line arrives, so all three chat lines are in it.
  sitzung_->SetRecording(1);
  ASSERT_NE(sitzung_->RecordingWriter(), nullptr);
  ASSERT_TRUE(Run([this] { return Shown("Tn", "Hallo"); }));

  ASSERT_EQ(feature_.Model().Send("Guten Tag"), SendOutcome::kSent);
  ASSERT_TRUE(Run([this] { return Shown("Tn", "Danke"); }));
  EXPECT_TRUE(Printed("chat: Berater: Guten Tag"));

  ASSERT_EQ(feature_.Model().PushLink("https://example.org/x"), SendOutcome::kSent);
  ASSERT_TRUE(Run([this] { return Printed("link: Berater: https://example.org/x"); }));

  // The lines the consultant sends back reach the participant but start no further talk.
  ASSERT_TRUE(Cycles(6));
  // The participant prints only the consultant's line and link, each once.
  EXPECT_EQ(printed_, (std::vector<std::string>{"chat: Berater: Guten Tag",
                                                "link: Berater: https://example.org/x"}));
  // Two lines from the participant, the own line and the link.
  EXPECT_EQ(feature_.Model().History().size(), 4U);
  EXPECT_EQ(log_, (std::vector<std::string>{"Chat: line received from Tn",
                                            "Chat: line received from Tn"}));

  sitzung_->SetRecording(0);
  // The link is not recorded, and received lines are marked true.
  EXPECT_EQ(RecordedLines(),
            (std::vector<std::pair<std::string, bool>>{
                {"Tn: Hallo", true}, {"Berater: Guten Tag", false}, {"Tn: Danke", true}}));
  EndFromOneSide(true);
}

}  // namespace
}  // namespace kx::collab::chat
