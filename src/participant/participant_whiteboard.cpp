/*
 * Runs the whiteboard engine on the showing side. Wrap puts the engine's overlay into the capture,
 * Showing builds the live or still-image engine once the screen size is known, and the
 * consultant's records and pointer feed a shared queue that the engine plays. Outgoing notices
 * collect in a list that TakeOutgoing drains for each answer, and Ticked republishes the overlay
 * whenever the engine's revision moves. Pointer runs on the capture thread and reaches the loop
 * thread only through the shared state, two atomics and a task guarded by alive_.
 */
#include "participant/participant_whiteboard.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "collab/whiteboard/whiteboard_direct.h"
#include "collab/whiteboard/whiteboard_window.h"
#include "foundation/int_text.h"

namespace kx::participant {
namespace {

namespace wb = collab::whiteboard;

// The participant has no skin: these are the skin's default colours 0 (the local user, who sits
// here) and 1 (the remote user, the consultant).
constexpr std::uint32_t kParticipantColour = 0xFF3333;
constexpr std::uint32_t kConsultantColour = 0x0000FF;

// The record's layout, read here on its own: x (u16), y (u16), kind (u8), sender (i32).
constexpr std::size_t kRecordBytes = 9;
// Notices reuse the pointer record's layout with this kind byte; RecordReceived drops incoming
// ones.
constexpr std::uint8_t kNoticeKind = 8;
constexpr std::uint16_t kMayDrawNotice = 0;
constexpr std::uint16_t kStillImageNotice = 1;
constexpr std::uint16_t kChangedNotice = 2;

// The code fills the x field and the value the y field, both little-endian. Example: code 0 with
// value -1 gives bytes 0, 0, 0xFF, 0xFF, 8, 0, 0, 0, 0.
std::vector<std::uint8_t> NoticeBytes(std::uint16_t code, std::int16_t value) {
  const auto v = static_cast<std::uint16_t>(value);
  // The sender is the local user, number 0.
  return {static_cast<std::uint8_t>(code),
          static_cast<std::uint8_t>(code >> 8),
          static_cast<std::uint8_t>(v),
          static_cast<std::uint8_t>(v >> 8),
          kNoticeKind,
          0,
          0,
          0,
          0};
}

}  // namespace

ParticipantWhiteboard::ParticipantWhiteboard(platform::Reactor& reactor, Options options,
                                             LineSink status, LineSink log)
    : reactor_(reactor),
      options_(std::move(options)),
      status_(std::move(status)),
      log_(std::move(log)) {}

ParticipantWhiteboard::~ParticipantWhiteboard() {
  // A pending retry of TakeStillImageWhenRead would otherwise run on a destroyed object; the retry
  // clears still_timer_ itself, so a timer that already fired is never cancelled.
  if (still_timer_ != 0) reactor_.CancelTimer(still_timer_);
}

std::unique_ptr<screen::ScreenSource> ParticipantWhiteboard::Wrap(
    std::unique_ptr<screen::ScreenSource> source) {
  auto wrapped = std::make_unique<wb::WhiteboardScreenSource>(std::move(source), overlay_);
  source_ = wrapped.get();
  return wrapped;
}

void ParticipantWhiteboard::Showing(int width, int height) {
  // Later size changes keep the first engine and its size.
  if (engine_) return;
  wb::WhiteboardEngineHost& host = *this;
  if (options_.still_image) {
    // Both rectangles cover the whole shown screen.
    auto still = std::make_unique<wb::TWhiteboardWindow>(reactor_, shared_, users_, host,
                                                         wb::Rect{0, 0, width, height},
                                                         wb::Rect{0, 0, width, height});
    engine_ = std::move(still);
  } else {
    engine_ =
        std::make_unique<wb::TWhiteboardDirect>(reactor_, shared_, users_, host, width, height);
  }
  engine_->AddUser(kParticipantColour);
  engine_->AddUser(kConsultantColour);
  shared_.SetAcceptsRemoteDrawing(options_.allow_consultant);
  // The timer plays the consultant's events, so it runs only while the consultant may draw.
  engine_->EnableTimer(options_.allow_consultant);
  // -1 tells the consultant it may draw, 1 that it may not.
  Notice(kMayDrawNotice, options_.allow_consultant ? -1 : 1);
  status_(std::string("whiteboard ready ") + (options_.still_image ? "still image " : "direct ") +
          foundation::IntToStr(width) + "x" + foundation::IntToStr(height));
  if (options_.still_image) {
    TakeStillImageWhenRead(width, height);  // then draws the script
  } else {
    RunScript();
    Publish();
  }
}

void ParticipantWhiteboard::TakeStillImageWhenRead(int width, int height) {
  wb::Rgb32Image frame = source_ ? source_->LastFrame() : wb::Rgb32Image{};
  // The capture has not read the whole screen yet: try again shortly.
  if (source_ && (frame.width != width || frame.height != height)) {
    still_timer_ = reactor_.StartOneShot(std::chrono::milliseconds(wb::kTimerIntervalMs),
                                         [this, width, height] {
                                           still_timer_ = 0;
                                           TakeStillImageWhenRead(width, height);
                                         });
    return;
  }
  // Without a wrapped source, a blank image of the shown size is taken instead.
  if (!source_) frame = wb::Rgb32Image(width, height);
  // The cast relies on Showing having built a TWhiteboardWindow, which it does whenever
  // still_image is set, the only path that reaches here.
  static_cast<wb::TWhiteboardWindow&>(*engine_).TakeStillImage(frame);
  Notice(kStillImageNotice, 1);
  RunScript();
  Publish();
}

void ParticipantWhiteboard::RunScript() {
  if (options_.script.empty()) return;
  // Each stroke needs at least one point. Example: points A, B, C, D give down at A, moves to B, C
  // and D, and up at D; a single point gives down, move and up at that point.
  for (const DrawStroke& stroke : options_.script) {
    engine_->SelectTool(wb::kLocalUser, stroke.tool);
    if (wb::IsPen(stroke.tool)) engine_->SetWidth(wb::kLocalUser, wb::PenWidthOf(stroke.tool));
    const wb::Point first = stroke.points.front(), last = stroke.points.back();
    engine_->MouseDown(wb::kLocalUser, first.x, first.y);
    for (std::size_t i = 1; i + 1 < stroke.points.size(); ++i) {
      engine_->MouseMove(wb::kLocalUser, stroke.points[i].x, stroke.points[i].y);
    }
    engine_->MouseMove(wb::kLocalUser, last.x, last.y);
    engine_->MouseUp(wb::kLocalUser, last.x, last.y);
  }
  // Leaves the local user without a tool once the script is done.
  engine_->SelectTool(wb::kLocalUser, wb::WhiteboardTool::kNone);
  status_("whiteboard script drawn " +
          foundation::IntToStr(static_cast<std::int64_t>(options_.script.size())));
}

void ParticipantWhiteboard::RecordReceived(std::span<const std::uint8_t> record) {
  // Shorter records are dropped; longer ones are read from their first nine bytes only.
  if (record.size() < kRecordBytes) {
    if (log_) {
      log_("whiteboard: pointer record of " +
           foundation::IntToStr(static_cast<int>(record.size())) + " bytes dropped");
    }
    return;
  }
  const std::uint8_t kind = record[4];
  // Notices are for the watching side; this side shows.
  if (kind == kNoticeKind || !engine_) return;
  // x comes from bytes 0-1 and y from bytes 2-3, little-endian, with the kind placed between them
  // as the queue entry expects; the sender field is not read.
  shared_.QueueRemoteEvent({static_cast<std::uint16_t>(record[0] | record[1] << 8), kind,
                            static_cast<std::uint16_t>(record[2] | record[3] << 8)});
}

std::vector<std::vector<std::uint8_t>> ParticipantWhiteboard::TakeOutgoing() {
  // Leaves outgoing_ empty, so each notice goes out exactly once.
  return std::exchange(outgoing_, {});
}

bool ParticipantWhiteboard::TakesPointer() {
  // The consultant's mouse goes to the whiteboard only while remote drawing is on and its remote
  // tool is not none.
  return shared_.AcceptsRemoteDrawing() && !shared_.RemoteToolIsNone();
}

void ParticipantWhiteboard::Pointer(screen::control::MouseAction action,
                                    screen::control::ScreenPoint at) {
  using screen::control::MouseAction;
  std::uint8_t kind = 0;
  // Left press, move and release map to kinds 0, 1 and 2; any other action is ignored.
  switch (action) {
    case MouseAction::kLeftDown:
      kind = 0;
      break;
    case MouseAction::kMove:
      kind = 1;
      break;
    case MouseAction::kLeftUp:
      kind = 2;
      break;
    default:
      return;
  }
  // Example: x of -5 becomes 0 and 70000 becomes 65535.
  const auto x = static_cast<std::uint16_t>(std::clamp(at.x, 0, 65535));
  const auto y = static_cast<std::uint16_t>(std::clamp(at.y, 0, 65535));
  // An event the queue refuses is neither counted nor drawn.
  if (!shared_.QueueRemoteEvent({x, kind, y})) return;
  if (kind == 2) ++queued_releases_;
  // Drawn at once rather than at the next tick, so the stroke is in the next captured frame.
  if (!play_posted_.exchange(true)) {
    reactor_.Post([this, alive = std::weak_ptr<bool>(alive_)] {
      // A task that runs after destruction finds the weak pointer expired and touches no members.
      if (!alive.lock()) return;
      play_posted_ = false;
      if (engine_) engine_->ProcessQueue();
    });
  }
}

void ParticipantWhiteboard::MarkChanged() {
  // The notice goes out only when document_.MarkChanged returns true.
  if (document_.MarkChanged()) Notice(kChangedNotice, 0);
}

void ParticipantWhiteboard::Ticked() {
  // Milestone example: 0 reported and 15 releases report 10; a later 99 reports nothing; 100
  // reports 100.
  Publish();
  const std::uint64_t strokes = queued_releases_;
  std::uint64_t milestone = 0;
  for (std::uint64_t m = reported_strokes_ == 0 ? 1 : reported_strokes_ * 10; m <= strokes;
       m *= 10) {
    milestone = m;
  }
  if (milestone == 0) return;
  reported_strokes_ = milestone;
  status_("whiteboard remote strokes " +
          foundation::IntToStr(static_cast<std::int64_t>(milestone)));
}

void ParticipantWhiteboard::Notice(std::uint16_t code, std::int16_t value) {
  outgoing_.push_back(NoticeBytes(code, value));
}

void ParticipantWhiteboard::Publish() {
  // Only a new engine revision builds an overlay; each one is a fresh image handed to overlay_,
  // which the wrapped capture source blends into its frames.
  if (!engine_ || engine_->Revision() == published_revision_) return;
  published_revision_ = engine_->Revision();
  auto overlay = std::make_shared<wb::Rgb32Image>();
  engine_->RenderOverlay(*overlay);
  overlay_.Publish(std::move(overlay));
}

}  // namespace kx::participant
