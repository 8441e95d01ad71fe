/*
 * Replays the watcher's event words on the shower. ReplayBatch samples the pointer to detect local
 * movement, sends each word through Replay, and then records where the pointer ended so that the
 * next batch can tell the local user's moves from its own. Replay sends high-parts, key, command
 * and pointer words each to their own handler. ReplayPointer uses the high parts latched by a
 * preceding word and tracks in down_ the buttons it pressed. ReleaseAll and the pointer commands
 * use down_ and last_placed_ to lift buttons and return the pointer.
 */
#include "screen/control/input_replayer.h"

#include <cstdlib>

#include "screen/control/virtual_keys.h"

namespace kx::screen::control {

InputReplayer::InputReplayer(InputInjector& injector, ReplayHost& host, ArrowDisplay& arrows,
                             const platform::MonotonicClock& clock, ReplaySettings settings)
    : injector_(injector),
      host_(host),
      arrows_(arrows),
      clock_(clock),
      settings_(settings),
      keyboard_(injector, host, settings.keys) {}

ScreenPoint InputReplayer::NoteLocalPointer() {
  const ScreenPoint now = injector_.QueryPointer().position;
  // The distance is the sum of the x and y differences: from (100, 100) to (102, 101) it is 3,
  // above the threshold of 2, so it counts as a local move and starts the quiet period.
  if (pointer_after_replay_ &&
      std::abs(now.x - pointer_after_replay_->x) + std::abs(now.y - pointer_after_replay_->y) >
          kLocalMoveThreshold) {
    local_move_ms_ = clock_.MonotonicMs();
  }
  return now;
}

bool InputReplayer::LocalUserMoving() const {
  // With a quiet time of 0 this never holds, since the elapsed time on a monotonic clock is never
  // below 0.
  return local_move_ms_ && clock_.MonotonicMs() - *local_move_ms_ < settings_.local_move_quiet_ms;
}

BatchResult InputReplayer::ReplayBatch(std::span<const std::uint32_t> events) {
  const ScreenPoint before = NoteLocalPointer();
  BatchResult result;
  for (std::uint32_t word : events) {
    // One event with an effect is enough to set acted, and the later events are still replayed.
    if (Replay(InputEvent(word))) result.acted = true;
  }
  // Compared with at the next cycle: only what moved the pointer after our own input counts.
  // Without events nothing of ours moved it, so the first query stands (one round trip a cycle).
  pointer_after_replay_ = events.empty() ? before : injector_.QueryPointer().position;
  result.pause = result.acted && settings_.pause_after_input;
  return result;
}

bool InputReplayer::Replay(InputEvent event) {
  switch (event.raw_kind()) {
    // High parts only latch for the next pointer word; they have no effect of their own.
    case static_cast<int>(EventKind::kHighParts):
      high_x_ = event.x_part();
      high_y_ = event.y_part();
      return false;
    case static_cast<int>(EventKind::kKey):
      // Without permission the keyboard is not touched at all, because the check short-circuits.
      return host_.ControlPermitted() && keyboard_.Replay(event);
    case static_cast<int>(EventKind::kCommand):
      return host_.ControlPermitted() && ReplayCommand(event.command());
    default:
      // Any other kind goes through is_pointer, so unknown kinds return false here.
      return event.is_pointer() && ReplayPointer(event);
  }
}

void InputReplayer::Place(MouseAction action, ScreenPoint at) {
  // The point recorded here is where PutPointerBack later returns the pointer.
  injector_.InjectMouse(action, at);
  last_placed_ = at;
}

bool InputReplayer::ReplayPointer(InputEvent event) {
  const EventKind kind = event.kind();
  // Each coordinate is its low part plus its high part times kLowSpan; the high parts are reset
  // straight after, so they apply to one pointer word only.
  ScreenPoint rel{event.x_part() + high_x_ * InputEvent::kLowSpan,
                  event.y_part() + high_y_ * InputEvent::kLowSpan};
  high_x_ = high_y_ = 0;
  // Only the non-move kinds carry kOffsetX and kOffsetY, so only they have them subtracted.
  if (kind != EventKind::kMove) {
    rel.x -= InputEvent::kOffsetX;
    rel.y -= InputEvent::kOffsetY;
  }
  const ScreenPoint origin = host_.SharedOrigin();
  const ScreenPoint at{origin.x + rel.x, origin.y + rel.y};

  const bool left_kind =
      kind == EventKind::kMove || kind == EventKind::kLeftDown || kind == EventKind::kLeftUp;
  // The whiteboard gets the point relative to the shared rectangle, not the screen point, and it
  // is served before any permission check.
  if (left_kind && host_.WhiteboardTakesPointer()) {
    host_.WhiteboardPointer(kind == EventKind::kMove       ? MouseAction::kMove
                            : kind == EventKind::kLeftDown ? MouseAction::kLeftDown
                                                           : MouseAction::kLeftUp,
                            rel);
    return true;
  }
  // pointing_ follows the watcher's left button even when nothing is injected, so arrows appear
  // only while that button is held.
  if (kind == EventKind::kLeftDown) pointing_ = true;
  if (kind == EventKind::kLeftUp) pointing_ = false;

  if (!host_.ControlPermitted()) {
    if ((kind == EventKind::kMove || kind == EventKind::kLeftDown) && pointing_) {
      // The arrow's tip goes 5 pixels left of and 1 pixel above the point: (300, 200) gives (295,
      // 199).
      arrows_.PointAt(kArrowKey, {at.x - 5, at.y - 1});
      return true;
    }
    return false;
  }

  auto press = [&](bool& down, MouseAction action) {
    // A press is refused when this side already holds that button or the point is outside the
    // input area, so each injected press pairs with one release.
    if (down || !host_.InputAllowedAt(at)) return false;
    Place(action, at);
    down = true;
    return true;
  };
  auto release = [&](bool& down, MouseAction action) {
    if (!down) return false;
    Place(action, at);
    down = false;
    return true;
  };

  switch (kind) {
    case EventKind::kMove:
      // A move that yields to the local user returns false, so it does not count towards the
      // pause.
      if (LocalUserMoving()) return false;
      Place(MouseAction::kMove, at);
      return true;
    case EventKind::kLeftDown:
      if (!press(down_.left, MouseAction::kLeftDown)) return false;
      // Kept for the matching release: a press that began on the panel is released normally even
      // over an unshared window.
      left_pressed_on_panel_ = host_.OverPanel(at);
      return true;
    case EventKind::kLeftUp:
      if (down_.left && !left_pressed_on_panel_ && host_.OverUnsharedWindow(at)) {
        // The release goes to (-1, -1), then a separate move brings the pointer to `at`, which
        // also becomes last_placed_.
        injector_.InjectMouse(MouseAction::kLeftUp, {-1, -1});
        Place(MouseAction::kMove, at);
        down_.left = false;
        return true;
      }
      return release(down_.left, MouseAction::kLeftUp);
    case EventKind::kRightDown:
      return press(down_.right, MouseAction::kRightDown);
    case EventKind::kRightUp:
      return release(down_.right, MouseAction::kRightUp);
    case EventKind::kMiddleDown:
      return press(down_.middle, MouseAction::kMiddleDown);
    case EventKind::kMiddleUp:
      return release(down_.middle, MouseAction::kMiddleUp);
    case EventKind::kWheelAway:
    case EventKind::kWheelTowards:
      // The wheel has no down state, so only the input-area check applies.
      if (!host_.InputAllowedAt(at)) return false;
      Place(kind == EventKind::kWheelAway ? MouseAction::kWheelAway : MouseAction::kWheelTowards,
            at);
      return true;
    default:
      return false;
  }
}

void InputReplayer::PutPointerBack() {
  // Until something has been placed there is nowhere to return to, and nothing happens.
  if (last_placed_) injector_.InjectMouse(MouseAction::kMove, *last_placed_);
}

bool InputReplayer::ReplayCommand(int number) {
  switch (number) {
    case command::kCtrlAltDel:
    case command::kCtrlEsc:
    case command::kAltEsc:
    case command::kAltTab:
      // These four system shortcuts act only when the whole desktop is shared; otherwise they
      // report no effect.
      if (!host_.WholeDesktopShared()) return false;
      if (number == command::kCtrlAltDel) injector_.SimulateCtrlAltDel();
      if (number == command::kCtrlEsc) keyboard_.Tap(vk::kLeftControl, vk::kEscape);
      if (number == command::kAltEsc) keyboard_.Tap(vk::kLeftAlt, vk::kEscape);
      if (number == command::kAltTab) keyboard_.Tap(vk::kLeftAlt, vk::kTab);
      return true;
    case command::kReleaseModifiers:
      keyboard_.ReleaseModifiers();
      return true;
    case command::kPointerLeftView:
      // The pointer is returned only while this side holds a button.
      if (down_.left || down_.right || down_.middle) PutPointerBack();
      return true;
    case command::kDragEntered:
    case command::kDragAction1:
    case command::kDragAction2:
    case command::kMarkDropTarget:
      host_.DragCommand(number);
      return true;
    case command::kRestorePointer: {
      PutPointerBack();
      // The buttons to release come from the system's query, not from down_, so a button the
      // replayer never pressed is released too.
      const PointerState state = injector_.QueryPointer();
      if (state.left_down) injector_.InjectMouse(MouseAction::kLeftUp, state.position);
      if (state.right_down) injector_.InjectMouse(MouseAction::kRightUp, state.position);
      if (state.left_down) down_.left = false;
      if (state.right_down) down_.right = false;
      return true;
    }
    default:
      // Unknown command numbers report an effect but do nothing.
      return true;
  }
}

void InputReplayer::ReleaseAll(bool buttons) {
  keyboard_.ReleaseAll();
  if (!buttons) return;
  // Buttons are released at the pointer's current position, not at the last placed point.
  const ScreenPoint at = injector_.QueryPointer().position;
  if (down_.left) injector_.InjectMouse(MouseAction::kLeftUp, at);
  if (down_.right) injector_.InjectMouse(MouseAction::kRightUp, at);
  if (down_.middle) injector_.InjectMouse(MouseAction::kMiddleUp, at);
  down_ = Buttons{};
}

}  // namespace kx::screen::control
