/*
 * Tests FilesFeature through the record handlers it installs into SessionFunctions. Incoming
 * records go in through functions_.files->TextRecord. Outgoing records are collected by asking
 * functions_.file_listing to append them to a CapturedRecords. The settings give the feature a
 * type filter that refuses .EXE, a confirm callback that returns user_answer_, and a log sink. The
 * fixture begins a session before the handlers are handed out.
 */
#include "collab/files/files_feature.h"

#include <gtest/gtest.h>

#include <string_view>

namespace kx::collab::files {
namespace {

using session::connection::MsgKind;

class CapturedRecords final : public session::connection::CycleAppender {
 public:
  // Keeps each record's kind and bytes as a string. It ignores own text and reports an answer size
  // of zero.
  void AppendRecord(MsgKind kind, std::span<const std::uint8_t> data) override {
    records.emplace_back(kind, std::string(data.begin(), data.end()));
  }
  void RecordOwnText(MsgKind, std::string_view) override {}
  std::size_t AnswerSize() const override { return 0; }
  std::vector<std::pair<MsgKind, std::string>> records;
};

std::span<const std::uint8_t> Bytes(std::string_view text) {
  // Views the text's bytes without copying them, so the viewed string must outlive the span.
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class FilesFeatureTest : public ::testing::Test {
 protected:
  FilesFeatureTest() {
    feature_.BeginSession(4711, "key text");
    feature_.GiveRecordHandlers(functions_);
  }

  std::vector<std::pair<MsgKind, std::string>> Sent() {
    CapturedRecords captured;
    functions_.file_listing->AppendFileRecords(captured);
    return captured.records;
  }

  std::vector<std::string> user_answer_;
  std::vector<std::string> log_;
  FilesFeature feature_{FilesFeature::Settings{
      "+/*/ -/*.EXE/", [this](const std::vector<std::string>&) { return user_answer_; },
      [this](std::string_view line) { log_.emplace_back(line); }, {}}};
  session::connection::SessionFunctions functions_;
};

TEST_F(FilesFeatureTest, AnswersARequestWithOnlyWhatWasAskedAndAllowed) {
  // The user's answer (or a faulty dialog) names more than the peer asked for.
  user_answer_ = {"F:/home/p/a.txt", "F:/etc/passwd", "F:/home/p/setup.exe", "D:/home/p/docs",
                  "F", "X:/home/p/a.txt"};
  // The request and the reply list names between '\r' separators. Of the user's answer, only names
  // that were both requested and allowed are sent. "/etc/passwd" was never requested, setup.exe
  // fails the filter, and "F" and "X:/home/p/a.txt" are dropped although they were requested.
  functions_.files->TextRecord(
      MsgKind::kFileConfirm,
      Bytes("\rF:/home/p/a.txt\rF:/home/p/setup.exe\rD:/home/p/docs\rF\rX:/home/p/a.txt\r"));
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, MsgKind::kFileSenderA);
  EXPECT_EQ(sent[0].second, "F:/home/p/a.txt\rD:/home/p/docs\r");
}

TEST_F(FilesFeatureTest, AnswersWithoutAnOfferAndPairAnswersSendNothing) {
  // Sender records that arrive with no offer of ours produce no reply and no direct transfer. Each
  // one is logged once.
  functions_.files->TextRecord(MsgKind::kFileSenderA, Bytes("F:/etc/hostname\r"));
  functions_.files->TextRecord(MsgKind::kFileSenderC, Bytes("F:/etc/hostname\rx\r"));
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(feature_.DirectBusy());
  EXPECT_EQ(log_.size(), 2u);
}

TEST_F(FilesFeatureTest, ListsTheStoreInEveryAnswerAndNothingBetweenSessions) {
  // During a session the listing is present but empty. After the session closes there is no
  // listing at all and no store.
  EXPECT_EQ(functions_.file_listing->OwnListing(), std::vector<std::uint8_t>{});
  feature_.OnSessionEvent(session::sitzung::SessionEvent::kSessionClosed);
  EXPECT_EQ(functions_.file_listing->OwnListing(), std::nullopt);
  EXPECT_EQ(feature_.Store(), nullptr);
}

}  // namespace
}  // namespace kx::collab::files
