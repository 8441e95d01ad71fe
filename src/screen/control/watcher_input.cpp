/*
 * Turns the view's key, button and wheel input into events in queue_. Between calls it keeps the
 * sided Control, Alt and Windows state, the buttons last seen, the follow position and the wheel
 * remainder. KeyDown and KeyUp share held_back_ to pair skipped presses with skipped releases.
 * ReleaseLostKeys must run after each update to release modifiers whose releases never reached the
 * view.
 */
#include "screen/control/watcher_input.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "screen/control/key_mapping.h"
#include "screen/control/virtual_keys.h"

namespace kx::screen::control {
// An unknown side sends the left form. Either Windows code is re-sided by the reported side, so a
// right Windows key reported without a side becomes the left one.
int WatcherInput::WireKey(int virtual_key, KeySide side) {
  const bool right = side == KeySide::kRight;
  switch (virtual_key) {
    case vk::kControl:
      return right ? vk::kRightControl : vk::kLeftControl;
    case vk::kAlt:
      return right ? vk::kRightAlt : vk::kLeftAlt;
    case vk::kLeftWindows:
    case vk::kRightWindows:
      return right ? vk::kRightWindows : vk::kLeftWindows;
    default:
      return virtual_key;
  }
}

void WatcherInput::SendKey(int virtual_key, bool released) {
  queue_.PushKey(InputEvent::Key(virtual_key, released));
}

void WatcherInput::KeyDown(const ToolkitKey& key) {
  const int k = WireKey(VirtualKeyFromToolkitKey(key.key, key.keypad), key.side);
  // 0 means the toolkit key has no virtual key; nothing is recorded or sent.
  if (k == 0) return;
  switch (k) {
    case vk::kLeftControl:
      control_.left = true;
      break;
    case vk::kRightControl:
      control_.right = true;
      break;
    case vk::kLeftAlt:
      alt_.left = true;
      break;
    case vk::kRightAlt:
      alt_.right = true;
      break;
    case vk::kLeftWindows:
      windows_.left = true;
      // The Windows press itself is only recorded, never queued.
      return;
    case vk::kRightWindows:
      windows_.right = true;
      return;
    default:
      break;
  }
  if (windows_.any()) {
    held_back_[k] = true;
    return;
  }
  // Cleared so that a mark left by an earlier press, made while Windows was down, cannot swallow
  // the release of this sent press.
  held_back_[k] = false;
  SendKey(k, false);
}

void WatcherInput::KeyUp(const ToolkitKey& key) {
  const int k = WireKey(VirtualKeyFromToolkitKey(key.key, key.keypad), key.side);
  if (k == 0) return;
  switch (k) {
    case vk::kLeftControl:
      control_.left = false;
      break;
    case vk::kRightControl:
      control_.right = false;
      break;
    case vk::kLeftAlt:
      alt_.left = false;
      break;
    case vk::kRightAlt:
      alt_.right = false;
      break;
    // Windows releases fall through and are queued, since held_back_ is never set for a Windows
    // key.
    case vk::kLeftWindows:
      windows_.left = false;
      break;
    case vk::kRightWindows:
      windows_.right = false;
      break;
    case vk::kTab:
      // Nothing is queued, and held_back_ for Tab is left as it is.
      if (alt_.any()) return;
      break;
    default:
      break;
  }
  // The shower would turn a lone release into a keystroke.
  if (std::exchange(held_back_[k], false)) return;
  SendKey(k, true);
}

// Sends a release for each held side and forgets both, so a second call sends nothing.
void WatcherInput::ReleaseHeld(Held& held, int left_key, int right_key) {
  if (held.left) SendKey(left_key, true);
  if (held.right) SendKey(right_key, true);
  held = Held{};
}

void WatcherInput::ReleaseLostKeys(ModifiersDown physically_down) {
  if (!physically_down.windows) ReleaseHeld(windows_, vk::kLeftWindows, vk::kRightWindows);
  if (!physically_down.control) ReleaseHeld(control_, vk::kLeftControl, vk::kRightControl);
  if (!physically_down.alt) ReleaseHeld(alt_, vk::kLeftAlt, vk::kRightAlt);
}

void WatcherInput::Mouse(int x, int y, unsigned buttons) {
  struct Button {
    unsigned bit;
    EventKind down;
    EventKind up;
  };
  static constexpr Button kButtons[] = {
      {kLeftButtonBit, EventKind::kLeftDown, EventKind::kLeftUp},
      {kRightButtonBit, EventKind::kRightDown, EventKind::kRightUp},
      {kMiddleButtonBit, EventKind::kMiddleDown, EventKind::kMiddleUp},
  };
  bool changed = false;
  for (const Button& b : kButtons) {
    const bool was = (buttons_ & b.bit) != 0;
    const bool now = (buttons & b.bit) != 0;
    if (was == now) continue;
    changed = true;
    queue_.PushPointer(now ? b.down : b.up, x, y, false);
  }
  // Bits other than the three buttons are dropped, so they never count as a change later.
  buttons_ = buttons & (kLeftButtonBit | kRightButtonBit | kMiddleButtonBit);
  // A call that changes a button queues only the press or release events at (x, y), and no move.
  if (changed) return;

  // Uses the Manhattan distance. With the follow position at (100, 50), a pointer at (101, 50) is
  // skipped and clears it, while (101, 51) is sent and keeps it.
  if (std::abs(x - follow_x_) + std::abs(y - follow_y_) <= 1) {
    follow_x_ = follow_y_ = kNoFollow;
    return;
  }
  // Coalescing is off while the left button draws on the whiteboard, so every point of a stroke is
  // kept.
  const bool coalesce = !((buttons_ & kLeftButtonBit) != 0 && whiteboard_takes_pointer_);
  queue_.PushPointer(EventKind::kMove, x, y, coalesce);
}

void WatcherInput::Wheel(int x, int y, int angle_delta) {
  constexpr int kNotch = 120;
  // Bounded so that a hostile or broken device cannot make the loop below run for long.
  wheel_rest_ += std::max(-100 * kNotch, std::min(100 * kNotch, angle_delta));
  while (wheel_rest_ >= kNotch) {
    queue_.PushPointer(EventKind::kWheelAway, x, y, false);
    wheel_rest_ -= kNotch;
  }
  while (wheel_rest_ <= -kNotch) {
    queue_.PushPointer(EventKind::kWheelTowards, x, y, false);
    wheel_rest_ += kNotch;
  }
}

// Commands go through PushKey into the same queue as key events.
void WatcherInput::SendCommand(int number) { queue_.PushKey(InputEvent::Command(number)); }

void WatcherInput::SetFollowPosition(int x, int y) {
  follow_x_ = x;
  follow_y_ = y;
}

}  // namespace kx::screen::control
