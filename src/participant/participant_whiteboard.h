#pragma once
// ParticipantWhiteboard: kx-participant's whiteboard. The participant shows its screen, so the
// drawing engine runs here and the consultant sees the strokes through the screen sharing: the
// engine's overlay is blended into every captured frame (WhiteboardScreenSource).
//
// What the consultant does arrives two ways: its tool, width and clear choices as whiteboard
// pointer records (RecordReceived), and its mouse as the watcher's input, which the input replay
// hands to Pointer while the consultant may draw and holds a tool. Both are queued under the
// whiteboard's lock and drawn on the engine's 20 ms timer for the remote user; the pointer also
// asks the loop thread to draw at once, so a stroke reaches the next captured frame.
//
// Options: allow_consultant ticks "the participant may draw" from the start (the consultant is
// the remote user here) and tells the consultant; still_image freezes the screen under the
// drawing (the still-image engine) instead of drawing over the live screen; script makes the
// participant itself draw once the engine runs (ParseDrawScript).
//
// Status lines: "whiteboard ready <direct|still image> <W>x<H>" when the engine starts,
// "whiteboard script drawn <N>" after the script's strokes, "whiteboard remote strokes <N>"
// at 1, 10, 100, ... strokes the consultant finished.
//
// Threads: everything on the loop thread except TakesPointer and Pointer (the capture thread).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "collab/whiteboard/published_overlay.h"
#include "collab/whiteboard/whiteboard_document.h"
#include "collab/whiteboard/whiteboard_handler.h"
#include "collab/whiteboard/whiteboard_screen_source.h"
#include "collab/whiteboard/whiteboard_shared_state.h"
#include "participant/draw_script.h"
#include "platform/reactor.h"
#include "screen/capture/screen_source.h"
#include "session/screen/whiteboard_input.h"

namespace kx::participant {

class ParticipantWhiteboard final : public session::screen::WhiteboardInput,
                                    private collab::whiteboard::WhiteboardEngineHost {
 public:
  using LineSink = std::function<void(std::string_view line)>;
  struct Options {
    bool allow_consultant = false;
    bool still_image = false;
    std::vector<DrawStroke> script;
  };

  ParticipantWhiteboard(platform::Reactor& reactor, Options options, LineSink status, LineSink log);
  ~ParticipantWhiteboard() override;

  // The screen source the capture reads, with the whiteboard blended in.
  std::unique_ptr<screen::ScreenSource> Wrap(std::unique_ptr<screen::ScreenSource> source);
  // The shared screen's size is known (again): the engine starts, once.
  void Showing(int width, int height);

  // A Msg_WhiteboardPointer record from the consultant.
  void RecordReceived(std::span<const std::uint8_t> record);
  // The records for the consultant since the last answer (each a record's data).
  std::vector<std::vector<std::uint8_t>> TakeOutgoing();

  // session::screen::WhiteboardInput (capture thread)
  bool TakesPointer() override;
  void Pointer(screen::control::MouseAction action, screen::control::ScreenPoint at) override;

 private:
  // collab::whiteboard::WhiteboardEngineHost
  void MarkChanged() override;
  void Ticked() override;

  void Notice(std::uint16_t code, std::int16_t value);
  // The still image is the screen as the capture last read it whole.
  void TakeStillImageWhenRead(int width, int height);
  void RunScript();
  void Publish();

  platform::Reactor& reactor_;
  const Options options_;
  const LineSink status_;
  const LineSink log_;
  collab::whiteboard::WhiteboardSharedState shared_;
  collab::whiteboard::TwbUserDataManager users_;
  collab::whiteboard::PublishedOverlay overlay_;
  collab::whiteboard::WhiteboardDocument document_;               // only for when a change is told
  collab::whiteboard::WhiteboardScreenSource* source_ = nullptr;  // owned by the capture
  std::unique_ptr<collab::whiteboard::TWhiteboardHandler> engine_;
  std::uint64_t published_revision_ = 0;
  platform::Reactor::TimerId still_timer_ = 0;
  std::vector<std::vector<std::uint8_t>> outgoing_;
  std::atomic<std::uint64_t> queued_releases_{0};  // the consultant's finished strokes
  std::atomic<bool> play_posted_{false};
  // Posted work runs only while this object lives.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::uint64_t reported_strokes_ = 0;
};

}  // namespace kx::participant
