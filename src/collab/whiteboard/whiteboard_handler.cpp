/*
 * Turns each user's press, move and release into tool actions, leaving the pixels to virtual hooks
 * the engines implement. Remote input arrives only through the shared state's queue, which the
 * reactor timer drains in ProcessQueue, playing each event as the remote user through the same
 * mouse methods as local input. A user's shape holds the tool its current stroke started with;
 * moves and the release switch on it.
 */
#include "collab/whiteboard/whiteboard_handler.h"

#include <algorithm>
#include <chrono>

#include "collab/whiteboard/whiteboard_pointer.h"

namespace kx::collab::whiteboard {

TWhiteboardHandler::TWhiteboardHandler(platform::Reactor& reactor, WhiteboardSharedState& shared,
                                       TwbUserDataManager& users, WhiteboardEngineHost& host)
    : reactor_(reactor), shared_(shared), users_(users), host_(host) {
  // The timer runs from construction, so queued remote events play as soon as the engine exists.
  EnableTimer(true);
}

// Cancelling here keeps the callback, which captures this, from running after the engine is gone.
TWhiteboardHandler::~TWhiteboardHandler() { EnableTimer(false); }

int TWhiteboardHandler::AddUser(std::uint32_t colour) {
  shared_.AddUser();
  return users_.Add(colour);
}

void TWhiteboardHandler::SetDrawing(TwbUserData& user, bool drawing) {
  user.drawing = drawing;
  shared_.SetDrawing(user.number, drawing);
}

Point TWhiteboardHandler::ClampPoint(WhiteboardTool /*tool*/, int x, int y) { return {x, y}; }

void TWhiteboardHandler::MouseDown(int number, int x, int y) {
  TwbUserData* user = users_.Find(number);
  if (user == nullptr) return;
  Touch();
  const Point point = ClampPoint(user->tool, x, y);
  // A press while a stroke is open (a lost release) first ends that stroke here.
  if (user->drawing) Release(*user, point);
  SetDrawing(*user, true);
  // A press first commits a text box still open for typing.
  if (user->shape == WhiteboardTool::kTextBox) CommitTextBox(*user);
  if (user->tool == WhiteboardTool::kNone) return;
  // Only the laser leaves the picture unchanged, so it alone does not mark the document.
  if (user->tool != WhiteboardTool::kLaser) host_.MarkChanged();
  user->finished = false;
  user->points = {point};
  user->shape = user->tool;
  if (user->tool == WhiteboardTool::kLaser) {
    MoveLaser(*user);
  } else if (IsPen(user->tool) || IsFramedShape(user->tool)) {
    // Pens and framed shapes start with two copies of the press point, which a shape's preview
    // uses as both corners until the first move.
    user->points.push_back(point);
  } else if (user->tool == WhiteboardTool::kEraser) {
    EraseAt(*user);
  }
}

void TWhiteboardHandler::MouseMove(int number, int x, int y) {
  TwbUserData* user = users_.Find(number);
  if (user == nullptr || !user->drawing) return;
  Touch();
  const Point point = ClampPoint(user->tool, x, y);
  // Moves follow shape, not tool: after SelectTool resets shape to none, moves of an open stroke
  // draw nothing.
  switch (user->shape) {
    case WhiteboardTool::kLaser:
      user->points = {point};
      MoveLaser(*user);
      break;
    case WhiteboardTool::kPenThin:
    case WhiteboardTool::kPenMedium:
    case WhiteboardTool::kPenThick:
      // A pen keeps only the last point and the new one, so each move draws one segment; for
      // example, {(5,5),(8,9)} and a move to (12,9) give {(8,9),(12,9)}.
      user->points = {user->points.back(), point};
      DrawPenSegment(*user);
      break;
    case WhiteboardTool::kRectangle:
      // The old preview is hidden at the old corner before the corner moves, then shown at the new
      // one.
      UpdateRectPreview(*user, true);
      user->points.resize(2);
      user->points[1] = point;
      UpdateRectPreview(*user, false);
      break;
    case WhiteboardTool::kEllipse:
      UpdateEllipsePreview(*user, true);
      user->points.resize(2);
      user->points[1] = point;
      UpdateEllipsePreview(*user, false);
      break;
    case WhiteboardTool::kEraser:
      user->points = {point};
      EraseAt(*user);
      break;
    case WhiteboardTool::kTextBox:
    case WhiteboardTool::kNone:
      break;
  }
}

void TWhiteboardHandler::MouseUp(int number, int x, int y) {
  TwbUserData* user = users_.Find(number);
  if (user == nullptr || !user->drawing) return;
  Touch();
  Release(*user, ClampPoint(user->tool, x, y));
}

void TWhiteboardHandler::Release(TwbUserData& user, Point point) {
  SetDrawing(user, false);
  switch (user.shape) {
    case WhiteboardTool::kNone:
      return;
    case WhiteboardTool::kLaser:
      HideLaserOnUp(user);
      break;
    case WhiteboardTool::kPenThin:
    case WhiteboardTool::kPenMedium:
    case WhiteboardTool::kPenThick:
      user.points.push_back(point);
      DrawPenSegment(user);
      break;
    case WhiteboardTool::kTextBox:
      user.points.front() = point;
      FinishTextBox(user);
      break;
    case WhiteboardTool::kEraser:
      user.points = {point};
      EraseAt(user);
      break;
    case WhiteboardTool::kRectangle:
    case WhiteboardTool::kEllipse: {
      const bool rectangle = user.shape == WhiteboardTool::kRectangle;
      if (rectangle) {
        UpdateRectPreview(user, true);
      } else {
        UpdateEllipsePreview(user, true);
      }
      user.points.resize(2);
      user.points[1] = point;
      // A shape too small to keep gets the {-1, -1} marker, which DrawUserShape draws as nothing
      // when CommitShape still runs below.
      if (!ShapeIsKept(user.points[0].x, user.points[0].y, point.x, point.y)) {
        user.points = {Point{-1, -1}, Point{-1, -1}};
      }
      break;
    }
  }
  // A text box stays open for typing until another press or tool commits it.
  if (user.tool == WhiteboardTool::kTextBox) return;
  if (IsFramedShape(user.shape)) {
    CommitShape(user);
  } else if (user.shape == WhiteboardTool::kTextBox) {
    CommitTextBox(user);
  }
  user.finished = true;
}

void TWhiteboardHandler::SelectTool(int number, WhiteboardTool tool) {
  TwbUserData* user = users_.Find(number);
  if (user == nullptr) return;
  // The laser and an open text box are tidied only on a real change, but even a repeated tool
  // resets shape.
  const bool changes = tool != user->tool;
  Touch();
  if (changes) {
    if (user->tool == WhiteboardTool::kLaser) HideLaserOnToolChange(*user);
    if (user->shape == WhiteboardTool::kTextBox && !user->finished) CommitTextBox(*user);
  }
  user->shape = WhiteboardTool::kNone;
  if (!changes) return;
  user->tool = tool;
  // Only the remote user's none state is mirrored into the shared state; the local user's tool
  // goes to the host alone.
  if (number == kLocalUser) {
    host_.LocalToolChanged(tool);
  } else {
    shared_.SetToolIsNone(number, tool == WhiteboardTool::kNone);
    host_.RemoteToolChanged();
  }
  if (tool == WhiteboardTool::kLaser) ShowLaser(*user);
}

void TWhiteboardHandler::SetWidth(int number, int width) {
  TwbUserData* user = users_.Find(number);
  if (user == nullptr) return;
  // Clamped to 1..64, so 0 or a negative width becomes 1 and 100 becomes 64.
  user->width = std::clamp(width, 1, kMaxPenWidth);
}

void TWhiteboardHandler::CommitAll() {
  for (TwbUserData& user : users_.All()) {
    // An open text box is committed and marked finished here, since no Release runs for it; an
    // open shape ends at its last point through Release.
    if (user.shape == WhiteboardTool::kTextBox && !user.finished) {
      CommitTextBox(user);
      user.finished = true;
    } else if (IsFramedShape(user.shape) && user.drawing) {
      Release(user, user.points.back());
    }
  }
}

void TWhiteboardHandler::FinishAllStrokes() {
  Touch();
  for (TwbUserData& user : users_.All()) {
    // Release reads points.back(), which always exists, since points starts with one entry,
    // MouseDown sets at least one, and nothing empties it.
    if (user.drawing) Release(user, user.points.back());
  }
}

void TWhiteboardHandler::EnableTimer(bool on) {
  if (on && timer_ == 0) {
    timer_ = reactor_.StartRepeating(std::chrono::milliseconds(kTimerIntervalMs),
                                     [this] { ProcessQueue(); });
  } else if (!on && timer_ != 0) {
    reactor_.CancelTimer(timer_);
    timer_ = 0;
  }
}

void TWhiteboardHandler::ProcessQueue() {
  // Events queued from any thread are taken in one batch and played here on the main thread,
  // before the engine's own tick and the host's notice.
  for (const RemoteEvent& event : shared_.TakeQueued()) PlayRemote(event);
  TimerTick();
  host_.Ticked();
}

void TWhiteboardHandler::PlayRemote(const RemoteEvent& event) {
  switch (static_cast<PointerKind>(event.kind)) {
    case PointerKind::kMouseDown:
      MouseDown(kRemoteUser, event.x, event.y);
      break;
    case PointerKind::kMouseMove:
      MouseMove(kRemoteUser, event.x, event.y);
      break;
    case PointerKind::kMouseUp:
      MouseUp(kRemoteUser, event.x, event.y);
      break;
    case PointerKind::kSelectTool: {
      // The text box needs typing at the shower, so the peer cannot choose it.
      const auto tool = ToolOfWireCode(event.x);
      if (tool && *tool != WhiteboardTool::kTextBox) SelectTool(kRemoteUser, *tool);
      break;
    }
    case PointerKind::kClear:
      // Clear codes other than these two are ignored.
      if (event.x == static_cast<std::uint16_t>(ClearCode::kDrawings)) ClearDrawings();
      if (event.x == static_cast<std::uint16_t>(ClearCode::kToWhite)) ClearToWhite();
      break;
    case PointerKind::kWidth:
      SetWidth(kRemoteUser, event.x);
      break;
    case PointerKind::kNotice:
      break;
  }
}

}  // namespace kx::collab::whiteboard
