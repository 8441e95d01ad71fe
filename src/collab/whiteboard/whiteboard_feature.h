#pragma once
// The consultant's whiteboard in a session, while the participant shows its screen: the
// participant's program runs the drawing engine, and the consultant draws on it from the viewer.
// The tool, width and clear choices travel as pointer records (ChooseTool, ChooseWidth, Clear),
// sent only while the participant lets the consultant draw; the strokes themselves are the
// viewer's mouse, which the participant's input replay turns into whiteboard events. The
// participant's notices come back: whether the consultant may draw, whether the screen is a
// still image, and that the drawing changed (which marks the document modified, for saving).
//
// A pointer record shorter than 9 bytes is logged and dropped. Each session starts with the
// box unticked and no tool; the document (file name, modified flag) lives for the program run.
// Main thread only; it must outlive every session it is registered with.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "collab/whiteboard/whiteboard_document.h"
#include "collab/whiteboard/whiteboard_pointer.h"
#include "collab/whiteboard/whiteboard_tool.h"
#include "session/sitzung/session_feature.h"

namespace kx::collab::whiteboard {

class WhiteboardFeature final : public session::sitzung::SessionFeature,
                                private session::connection::WhiteboardFunctions,
                                private session::connection::WhiteboardSource {
 public:
  using LogLineSink = std::function<void(std::string_view line)>;

  explicit WhiteboardFeature(LogLineSink log);

  void GiveRecordHandlers(session::connection::SessionFunctions& functions) override;

  // A tool button: pens send their width first; the selected tool again means no tool.
  void ToolButtonClicked(WhiteboardTool tool);
  void ChooseTool(WhiteboardTool tool);
  // A width of at least 0 is kept for later; -1 sends the kept one again.
  void ChooseWidth(int width);
  void Clear();

  bool ParticipantMayDraw() const { return may_draw_; }
  bool StillImage() const { return still_image_; }
  WhiteboardTool Tool() const { return tool_; }
  // Pens and the eraser want every mouse move: the viewer then keeps them all.
  bool IsFreehandDrawing() const;
  // Told IsFreehandDrawing whenever it may have changed (the viewer's input queue follows it).
  void SetFreehandListener(std::function<void(bool freehand)> listener);
  WhiteboardDocument& Document() { return document_; }

 private:
  void PointerReceived(std::span<const std::uint8_t> data) override;
  void AppendPointerRecords(session::connection::CycleAppender& answer) override;
  void Send(const WhiteboardPointer& pointer);
  void Log(std::string_view line) const;
  void TellFreehand() const;

  LogLineSink log_;
  std::function<void(bool)> freehand_listener_;
  bool may_draw_ = false;
  bool still_image_ = false;
  WhiteboardTool tool_ = WhiteboardTool::kNone;
  int width_ = 0;
  WhiteboardDocument document_;
  std::vector<WhiteboardPointer> outgoing_;
};

}  // namespace kx::collab::whiteboard
