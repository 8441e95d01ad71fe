/*
 * Tests WhiteboardFeature through the handlers it installs into a SessionFunctions table. Incoming
 * pointer records are encoded and fed to functions.whiteboard->PointerReceived. What the feature
 * wants to send is read by having functions.whiteboard_source append its pointer records to a
 * CollectingAppender, which decodes each one. The fixture also keeps every line the feature logs.
 * Receive and Sent dereference pointers that GiveRecordHandlers fills in the constructor, so the
 * handlers must be given before either is called.
 */
#include "collab/whiteboard/whiteboard_feature.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx::collab::whiteboard {
namespace {

// Takes the place of the connection's cycle output. It expects only whiteboard pointer records and
// keeps each one decoded, so a test can compare what was queued with expected WhiteboardPointer
// values.
class CollectingAppender final : public session::connection::CycleAppender {
 public:
  void AppendRecord(session::connection::MsgKind kind,
                    std::span<const std::uint8_t> data) override {
    EXPECT_EQ(kind, session::connection::MsgKind::kWhiteboardPointer);
    // The decode result is dereferenced without a check, so the tests rely on the feature
    // appending only complete records.
    records.push_back(*DecodeWhiteboardPointer(data));
  }
  void RecordOwnText(session::connection::MsgKind, std::string_view) override {}
  std::size_t AnswerSize() const override { return 0; }
  std::vector<WhiteboardPointer> records;
};

class WhiteboardFeatureTest : public ::testing::Test {
 protected:
  WhiteboardFeatureTest() { feature.GiveRecordHandlers(functions); }
  void Receive(const WhiteboardPointer& pointer) {
    const auto bytes = EncodeWhiteboardPointer(pointer);
    functions.whiteboard->PointerReceived(bytes);
  }
  // A fresh appender is used on each call, so the result holds only what the source appends during
  // that call.
  std::vector<WhiteboardPointer> Sent() {
    CollectingAppender answer;
    functions.whiteboard_source->AppendPointerRecords(answer);
    return answer.records;
  }

  std::vector<std::string> log;
  // log is declared before feature, so the vector this logger writes into already exists when the
  // feature is built.
  WhiteboardFeature feature{[this](std::string_view line) { log.emplace_back(line); }};
  session::connection::SessionFunctions functions;
};

// Before the participant permits drawing, a tool click and a Clear queue nothing. In these notices
// the value -1 grants drawing and 1 withdraws it, and each change writes one log line.
TEST_F(WhiteboardFeatureTest, ChoicesAreSentOnlyWhileTheParticipantLetsTheConsultantDraw) {
  std::vector<bool> freehand;
  feature.SetFreehandListener([&](bool on) { freehand.push_back(on); });
  feature.ToolButtonClicked(WhiteboardTool::kPenThick);
  feature.Clear();
  EXPECT_TRUE(Sent().empty());

  Receive(NoticeRecord(NoticeCode::kParticipantMayDraw, -1, 0));
  ASSERT_TRUE(feature.ParticipantMayDraw());
  feature.ToolButtonClicked(WhiteboardTool::kPenThick);
  EXPECT_TRUE(feature.IsFreehandDrawing());
  feature.ToolButtonClicked(WhiteboardTool::kPenThick);  // the selected pen again: no tool
  feature.Clear();
  // The codes come from the tool table: 9 is kPenThick's wire code and also its width, and 6 is
  // kNone. Clicking the selected pen again therefore sends a deselect, and Clear adds a
  // ClearRecord.
  EXPECT_EQ(Sent(), (std::vector<WhiteboardPointer>{WidthRecord(9, 0), SelectToolRecord(9, 0),
                                                    SelectToolRecord(6, 0),
                                                    ClearRecord(ClearCode::kDrawings, 1)}));
  EXPECT_FALSE(feature.IsFreehandDrawing());
  // The viewer keeps every move exactly while a pen is held.
  EXPECT_EQ(freehand, (std::vector<bool>{false, false, true, false}));

  Receive(NoticeRecord(NoticeCode::kParticipantMayDraw, 1, 0));
  EXPECT_FALSE(feature.ParticipantMayDraw());
  EXPECT_EQ(log, (std::vector<std::string>{"Whiteboard: the consultant may draw",
                                           "Whiteboard: drawing withdrawn"}));
}

// The second field of a notice sets or clears the still image. kDrawingChanged marks the document
// as modified.
TEST_F(WhiteboardFeatureTest, NoticesSetTheStillImageAndMarkTheDrawingChanged) {
  Receive(NoticeRecord(NoticeCode::kStillImage, 1, 0));
  EXPECT_TRUE(feature.StillImage());
  Receive(NoticeRecord(NoticeCode::kStillImage, 0, 0));
  EXPECT_FALSE(feature.StillImage());
  Receive(NoticeRecord(NoticeCode::kDrawingChanged, 0, 0));
  EXPECT_TRUE(feature.Document().Modified());
  // Kinds for a shower's engine change nothing here.
  Receive({10, 10, static_cast<std::uint8_t>(PointerKind::kMouseDown), 1});
  EXPECT_FALSE(feature.ParticipantMayDraw());
}

TEST_F(WhiteboardFeatureTest, ShortRecordsAreLoggedAndDropped) {
  // Eight bytes is one short of the nine-byte record, so the record is refused, the log gives its
  // size, and the permission stays off.
  const std::vector<std::uint8_t> record = {0, 0, 0xFF, 0xFF, 8, 0, 0, 0};
  functions.whiteboard->PointerReceived(record);
  EXPECT_FALSE(feature.ParticipantMayDraw());
  EXPECT_EQ(log, std::vector<std::string>{"Whiteboard: pointer record of 8 bytes dropped"});
}

}  // namespace
}  // namespace kx::collab::whiteboard
