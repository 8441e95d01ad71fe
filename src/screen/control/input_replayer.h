#pragma once
// InputReplayer: the shower's side of remote control. The capture thread hands it the input
// events of each update cycle; it injects them into the desktop, or shows pointing arrows when
// remote control is not permitted.
//
// Calling sequence, once per update cycle on the capture thread (also with no events, so that
// local pointer movement is seen):
//   BatchResult r = replayer.ReplayBatch(events);
//   if (r.pause) sleep 20 ms so that the screen shows the effect before it is captured.
// When remote control or showing ends, call ReleaseAll() on the capture thread, or while it is
// idle.
//
// Pointer events are rebuilt from their low parts and a preceding high-parts event, less the
// offsets (7, 24) for every kind but a move, and placed relative to the shared rectangle. With
// permission, presses are injected only inside the area open to input and only when the button
// is not already down, releases only when it is; a left release over a window of an unshared
// application is injected at (-1, -1) so that application never gets it. Moves are dropped
// while the local user has moved the pointer within the last `local_move_quiet_ms`. Key events
// go to ShowerKeyboard. Without permission only a held left button has an effect (an arrow that
// points); keys and commands are dropped. Events are hostile input: every word is safe to replay,
// and unknown kinds and commands have no effect.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/clock.h"
#include "screen/control/arrow_display.h"
#include "screen/control/input_event.h"
#include "screen/control/input_injector.h"
#include "screen/control/replay_host.h"
#include "screen/control/shower_keyboard.h"

namespace kx::screen::control {

struct ReplaySettings {
  std::int64_t local_move_quiet_ms = 0;  // lmsf
  bool pause_after_input = true;         // lmod
  KeySettings keys;
};

struct BatchResult {
  bool acted = false;  // at least one event had an effect
  bool pause = false;  // acted, and the settings ask for a short pause afterwards
};

class InputReplayer {
 public:
  // The arrow key used for the watcher's pointing arrows.
  static constexpr int kArrowKey = 0;
  // A local movement is a change of more than this many pixels (sum of distances) per cycle.
  static constexpr int kLocalMoveThreshold = 2;

  // Every reference must outlive the replayer.
  InputReplayer(InputInjector& injector, ReplayHost& host, ArrowDisplay& arrows,
                const platform::MonotonicClock& clock, ReplaySettings settings);

  BatchResult ReplayBatch(std::span<const std::uint32_t> events);
  // One event; true when it had an effect.
  bool Replay(InputEvent event);

  // Releases every key this side pressed and the modifiers; with `buttons` also every mouse
  // button still down, at the pointer's current position.
  void ReleaseAll(bool buttons);

 private:
  struct Buttons {
    bool left = false;
    bool right = false;
    bool middle = false;
  };

  // Notes a local move since the last batch and returns where the pointer is now.
  ScreenPoint NoteLocalPointer();
  bool ReplayPointer(InputEvent event);
  bool ReplayCommand(int number);
  bool LocalUserMoving() const;
  void Place(MouseAction action, ScreenPoint at);
  void PutPointerBack();

  InputInjector& injector_;
  ReplayHost& host_;
  ArrowDisplay& arrows_;
  const platform::MonotonicClock& clock_;
  ReplaySettings settings_;
  ShowerKeyboard keyboard_;

  Buttons down_;
  bool left_pressed_on_panel_ = false;
  int high_x_ = 0;
  int high_y_ = 0;
  bool pointing_ = false;
  std::optional<ScreenPoint> last_placed_;
  std::optional<ScreenPoint> pointer_after_replay_;
  std::optional<std::int64_t> local_move_ms_;
};

}  // namespace kx::screen::control
