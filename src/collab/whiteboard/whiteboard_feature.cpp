/*
 * Keeps the consultant's whiteboard choices and the participant's notices for one session. Choices
 * are queued in outgoing_ as pointer records and handed over all at once when the session cycle
 * calls AppendPointerRecords. Notices arrive through PointerReceived and update may_draw_,
 * still_image_ and the document. GiveRecordHandlers resets the per-session state and registers
 * this object for both directions, and the freehand listener is told again after each change that
 * can flip IsFreehandDrawing.
 */
#include "collab/whiteboard/whiteboard_feature.h"

#include <string>
#include <utility>

namespace kx::collab::whiteboard {
namespace {

// The sender numbers the records carry: the local user, and 1 for the clear command.
constexpr std::int32_t kOwnUser = 0;
constexpr std::int32_t kClearSender = 1;
// Outgoing records waiting beyond this are dropped: the peer is not answering anyway.
constexpr std::size_t kMaxOutgoing = 256;

}  // namespace

WhiteboardFeature::WhiteboardFeature(LogLineSink log) : log_(std::move(log)) {}

void WhiteboardFeature::GiveRecordHandlers(session::connection::SessionFunctions& functions) {
  may_draw_ = false;
  still_image_ = false;
  tool_ = WhiteboardTool::kNone;
  outgoing_.clear();
  functions.whiteboard = this;
  functions.whiteboard_source = this;
}

void WhiteboardFeature::ToolButtonClicked(WhiteboardTool tool) {
  // A pen queues its width record ahead of the tool record, so the peer has the width when the pen
  // is chosen.
  if (tool == tool_) tool = WhiteboardTool::kNone;
  if (IsPen(tool)) ChooseWidth(PenWidthOf(tool));
  ChooseTool(tool);
}

void WhiteboardFeature::ChooseTool(WhiteboardTool tool) {
  // Without permission the choice is not even kept locally, and nothing is queued.
  if (!may_draw_) return;
  tool_ = tool;
  Send(SelectToolRecord(WireCodeOf(tool), kOwnUser));
  TellFreehand();
}

void WhiteboardFeature::SetFreehandListener(std::function<void(bool freehand)> listener) {
  freehand_listener_ = std::move(listener);
  TellFreehand();
}

void WhiteboardFeature::TellFreehand() const {
  if (freehand_listener_) freehand_listener_(IsFreehandDrawing());
}

void WhiteboardFeature::ChooseWidth(int width) {
  if (width >= 0) width_ = width;
  if (may_draw_) Send(WidthRecord(width_, kOwnUser));
}

void WhiteboardFeature::Clear() {
  if (may_draw_) Send(ClearRecord(ClearCode::kDrawings, kClearSender));
}

bool WhiteboardFeature::IsFreehandDrawing() const {
  return may_draw_ && (IsPen(tool_) || tool_ == WhiteboardTool::kEraser);
}

void WhiteboardFeature::PointerReceived(std::span<const std::uint8_t> data) {
  const auto pointer = DecodeWhiteboardPointer(data);
  if (!pointer) {
    Log("Whiteboard: pointer record of " + std::to_string(data.size()) + " bytes dropped");
    return;
  }
  // The other kinds are for a shower's engine; this side watches.
  if (pointer->kind != static_cast<std::uint8_t>(PointerKind::kNotice)) return;
  switch (static_cast<NoticeCode>(pointer->x)) {
    case NoticeCode::kParticipantMayDraw: {
      // Any y but 1 means the consultant may draw; a repeat of the current value changes nothing
      // and logs nothing.
      const bool may_draw = pointer->y != 1;
      if (may_draw == may_draw_) return;
      may_draw_ = may_draw;
      // Either way the consultant starts again without a tool.
      tool_ = WhiteboardTool::kNone;
      TellFreehand();
      Log(may_draw ? "Whiteboard: the consultant may draw" : "Whiteboard: drawing withdrawn");
      return;
    }
    case NoticeCode::kStillImage:
      // Only y == 1 marks a still image; any other value clears it.
      still_image_ = pointer->y == 1;
      return;
    case NoticeCode::kDrawingChanged:
      document_.MarkChanged();
      return;
  }
}

void WhiteboardFeature::AppendPointerRecords(session::connection::CycleAppender& answer) {
  // exchange empties the queue, so each record is sent once and Send can fill it again for the
  // next cycle.
  for (const WhiteboardPointer& pointer : std::exchange(outgoing_, {})) {
    answer.AppendRecord(session::connection::MsgKind::kWhiteboardPointer,
                        EncodeWhiteboardPointer(pointer));
  }
}

void WhiteboardFeature::Send(const WhiteboardPointer& pointer) {
  // Once 256 records wait, newer ones are dropped and the older ones kept.
  if (outgoing_.size() < kMaxOutgoing) outgoing_.push_back(pointer);
}

void WhiteboardFeature::Log(std::string_view line) const {
  if (log_) log_(line);
}

}  // namespace kx::collab::whiteboard
