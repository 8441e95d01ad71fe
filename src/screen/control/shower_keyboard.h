#pragma once
// ShowerKeyboard: replays the watcher's key events on the shower, keeping the table of keys it
// has pressed so that everything can be released again.
//
// Rules, in order:
//  - a second release of the left Alt key without a press in between is dropped;
//  - the generic Shift, Control and Alt keys become their left forms;
//  - Ctrl+Alt+S released asks the host to share the next monitor (the release is not injected);
//  - with shortcut translations on: Ctrl+Alt+Tab becomes Windows+Tab, and Ctrl+Alt with Break,
//    D, E, F, M, R, F1 or F4 becomes the Windows shortcut (F4: Alt+F4) on release; while the
//    whole desktop is shared also Ctrl+Alt+220 gives Esc, Alt+220 Tab, and Ctrl+Shift+W is
//    preceded by a tap of the Windows key;
//  - every key that is injected, translated or not, passes the filter: the security key with an
//    allowed combination of held modifiers never reaches the desktop; unless the whole desktop is
//    shared, Tab and Esc are held back while a Control or Alt key is down and the Windows keys
//    are never injected; keys other than Control and Alt are injected only while the foreground
//    window belongs to a shared application;
//  - a release of a key not held is preceded by a press.
// "Held" always means held on the shower as far as this table knows. Capture thread only.

#include <array>
#include <cstdint>
#include <initializer_list>

#include "screen/control/input_event.h"
#include "screen/control/input_injector.h"
#include "screen/control/replay_host.h"

namespace kx::screen::control {

struct KeySettings {
  bool shortcut_translations = true;             // scsi
  int security_key = 122;                        // pvkc (F11)
  std::uint16_t security_combinations = 0xFFFF;  // pmbm: bit n allows modifier combination n
};

class ShowerKeyboard {
 public:
  // Both references must outlive the keyboard.
  ShowerKeyboard(InputInjector& injector, ReplayHost& host, KeySettings settings);

  // Replays one key event; true when it had an effect.
  bool Replay(InputEvent event);
  // modifier down, key down, key up, modifier up, without filters (commands 1-3).
  void Tap(int modifier, int key);
  // Releases Shift, Control and Alt on both sides (command 4).
  void ReleaseModifiers();
  // Releases every key marked down, then Shift, Control and Alt in all their forms.
  void ReleaseAll();

  bool IsDown(int virtual_key) const { return down_[virtual_key & 0xFF]; }
  // The modifier combination held: 1 Shift, 2 Control, 4 Alt, 8 Windows.
  int HeldCombination() const;

 private:
  bool AnyDown(std::initializer_list<int> keys) const;
  bool ControlDown() const;
  bool AltDown() const;
  bool Translate(int key, bool down, bool& acted);
  void ReleaseHeld(std::initializer_list<int> keys);
  bool Pass(int key, bool down);
  void Inject(int key, bool down);

  InputInjector& injector_;
  ReplayHost& host_;
  KeySettings settings_;
  std::array<bool, 256> down_{};
  bool left_alt_released_ = false;
  bool last_modifier_sided_ = false;
  bool windows_tab_ = false;
};

}  // namespace kx::screen::control
