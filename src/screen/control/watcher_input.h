#pragma once
// WatcherInput: the watcher's side of remote control. The view feeds it the local keyboard and
// mouse input in toolkit-neutral form, with pointer positions already converted to remote
// pixels relative to the shared rectangle; it keeps the events for the next watcher-data record.
//
// Keys. Control and Alt are sent as their left or right forms by the side the toolkit reports
// (left when unknown) and remembered as held. The Windows keys are remembered but their presses
// are never sent, and while one is held no other key press is sent, nor later that key's release
// (the shower would otherwise press and release it: Windows+E would type an "e"). The release of
// Tab is held back while an Alt key is down, so Alt+Tab switches windows on the shower without a
// stray Tab release. After each update the view calls ReleaseLostKeys() with what is physically
// down, so that a modifier released outside the view is released on the shower too.
//
// Mouse. A changed button gives a press or release event; otherwise the position gives a move.
// Moves replace a move still waiting at the end of the queue (not while the left button is down
// and the whiteboard takes the pointer). A move that lands within 1 pixel of the follow position
// (where the view itself just put the local pointer) is not sent and clears that position;
// presses and releases are always sent. Wheel turns give one event per 120 units.
//
// Single-threaded: the view's (main) thread.

#include <array>
#include <cstdint>
#include <vector>

#include "screen/control/input_event_queue.h"

namespace kx::screen::control {

enum class KeySide { kUnknown, kLeft, kRight };

// One key as the toolkit reported it (toolkit_keys.h).
struct ToolkitKey {
  int key = 0;
  KeySide side = KeySide::kUnknown;
  bool keypad = false;
};

// Modifiers that are physically down on the watcher's keyboard right now.
struct ModifiersDown {
  bool control = false;
  bool alt = false;
  bool windows = false;
};

// Mouse button state bits.
inline constexpr unsigned kLeftButtonBit = 8;
inline constexpr unsigned kRightButtonBit = 16;
inline constexpr unsigned kMiddleButtonBit = 32;

class WatcherInput {
 public:
  static constexpr int kNoFollow = -100;

  void KeyDown(const ToolkitKey& key);
  void KeyUp(const ToolkitKey& key);
  void ReleaseLostKeys(ModifiersDown physically_down);

  // The pointer at (x, y) with the button bits now down.
  void Mouse(int x, int y, unsigned buttons);
  // A wheel turn at (x, y): positive angle units away from the user, 120 per notch.
  void Wheel(int x, int y, int angle_delta);
  void SendCommand(int number);

  // Where the view just moved the local pointer itself (a cursor the shower moved).
  void SetFollowPosition(int x, int y);
  void SetWhiteboardTakesPointer(bool takes) { whiteboard_takes_pointer_ = takes; }

  // The watcher-data payload of all queued events; the queue is empty afterwards.
  std::vector<std::uint8_t> TakeInput() { return queue_.Take(); }
  const InputEventQueue& queue() const { return queue_; }
  // Forgets queued events (the view's reset); held keys stay known.
  void ClearQueue() { queue_.Clear(); }

 private:
  struct Held {
    bool left = false;
    bool right = false;
    bool any() const { return left || right; }
  };

  int WireKey(int virtual_key, KeySide side);
  void SendKey(int virtual_key, bool released);
  void ReleaseHeld(Held& held, int left_key, int right_key);

  InputEventQueue queue_;
  Held control_, alt_, windows_;
  std::array<bool, 256> held_back_{};  // presses not sent while a Windows key was down
  unsigned buttons_ = 0;
  int follow_x_ = kNoFollow;
  int follow_y_ = kNoFollow;
  int wheel_rest_ = 0;
  bool whiteboard_takes_pointer_ = false;
};

}  // namespace kx::screen::control
