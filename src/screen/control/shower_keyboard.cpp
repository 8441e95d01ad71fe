/*
 * Replays the watcher's key events on the shower's desktop, with Replay as the entry point. It
 * maps the received key to its left form and lets Translate turn shortcut combinations into other
 * key sequences or host calls. Every resulting key goes through Pass, which filters it and then
 * calls Inject, the only place down_ changes, so ControlDown, AltDown and HeldCombination answer
 * from what has actually been injected. Tap, ReleaseModifiers and ReleaseAll call Inject directly
 * and skip every filter.
 */
#include "screen/control/shower_keyboard.h"

#include "screen/control/virtual_keys.h"

namespace kx::screen::control {
namespace {

// Generic modifiers become their left forms, so down_ tracks them under the same index as a sided
// left key; right forms and all other keys pass unchanged.
int LeftForm(int key) {
  switch (key) {
    case vk::kShift:
      return vk::kLeftShift;
    case vk::kControl:
      return vk::kLeftControl;
    case vk::kAlt:
      return vk::kLeftAlt;
    default:
      return key;
  }
}

// These are the keys that Ctrl+Alt turns into a Windows shortcut on release; in Translate, F4
// takes Alt instead and Break is sent as Pause.
bool IsShortcutKey(int key) {
  switch (key) {
    case vk::kBreak:
    case vk::kD:
    case vk::kE:
    case vk::kF:
    case vk::kM:
    case vk::kR:
    case vk::kF1:
    case vk::kF4:
      return true;
    default:
      return false;
  }
}

constexpr std::initializer_list<int> kControlKeys = {vk::kControl, vk::kLeftControl,
                                                     vk::kRightControl};
constexpr std::initializer_list<int> kAltKeys = {vk::kAlt, vk::kLeftAlt, vk::kRightAlt};
constexpr std::initializer_list<int> kShiftKeys = {vk::kShift, vk::kLeftShift, vk::kRightShift};

}  // namespace

ShowerKeyboard::ShowerKeyboard(InputInjector& injector, ReplayHost& host, KeySettings settings)
    : injector_(injector), host_(host), settings_(settings) {}

bool ShowerKeyboard::AnyDown(std::initializer_list<int> keys) const {
  for (int k : keys) {
    if (down_[k]) return true;
  }
  return false;
}

bool ShowerKeyboard::ControlDown() const { return AnyDown(kControlKeys); }
bool ShowerKeyboard::AltDown() const { return AnyDown(kAltKeys); }

// The bits index security_combinations: Shift and Alt held give 1|4 = 5, so the security key is
// then dropped only if bit 5 is set.
int ShowerKeyboard::HeldCombination() const {
  return (AnyDown(kShiftKeys) ? 1 : 0) | (ControlDown() ? 2 : 0) | (AltDown() ? 4 : 0) |
         (AnyDown({vk::kLeftWindows, vk::kRightWindows}) ? 8 : 0);
}

void ShowerKeyboard::Inject(int key, bool down) {
  down_[key] = down;
  injector_.InjectKey(key, down);
}

bool ShowerKeyboard::Pass(int key, bool down) {
  // This check comes before anything is marked down, so a dropped security key leaves no entry in
  // down_. With the default 0xFFFF every combination, including none held, is blocked.
  if (key == settings_.security_key &&
      ((settings_.security_combinations >> HeldCombination()) & 1) != 0) {
    return false;
  }
  if (!host_.WholeDesktopShared()) {
    if ((key == vk::kTab || key == vk::kEscape) && (ControlDown() || AltDown())) return false;
    if (key == vk::kLeftWindows || key == vk::kRightWindows) return false;
  }
  const bool control_or_alt = key == vk::kControl || key == vk::kAlt || key == vk::kLeftControl ||
                              key == vk::kRightControl || key == vk::kLeftAlt;
  // Control and Alt keys skip the foreground check, so a held one can still be released after
  // focus moves to an unshared window.
  if (!control_or_alt && !host_.ForegroundShared()) return false;
  // For a release of a key the table does not hold, a press is injected first; down_ ends false
  // either way.
  if (!down && !down_[key]) Inject(key, true);
  Inject(key, down);
  return true;
}

void ShowerKeyboard::ReleaseHeld(std::initializer_list<int> keys) {
  for (int k : keys) {
    if (down_[k]) Pass(k, false);
  }
}

bool ShowerKeyboard::Translate(int key, bool down, bool& acted) {
  const bool control = ControlDown();
  const bool alt = AltDown();
  // Only the release triggers this and is consumed. The press of S with Ctrl+Alt falls through
  // every branch and reaches Pass as an ordinary key.
  if (key == vk::kS && !down && control && alt) {
    host_.ShareNextMonitor();
    acted = true;
    return true;
  }
  if (!settings_.shortcut_translations) return false;
  const bool whole = host_.WholeDesktopShared();
  // With Control also held the 220 key yields Esc, otherwise Tab. The substitute goes through Pass
  // in place of 220, and acted is Pass's answer.
  if (whole && key == vk::kOem5 && alt) {
    acted = Pass(control ? vk::kEscape : vk::kTab, down);
    return true;
  }
  if (whole && key == vk::kW && down && control && AnyDown(kShiftKeys)) {
    // The snapshot lets the Control and Shift keys that were held be pressed again after the
    // Windows tap, so the desktop ends with the same modifiers plus W down.
    std::array<bool, 256> before = down_;
    ReleaseHeld(kControlKeys);
    ReleaseHeld(kShiftKeys);
    ReleaseHeld({vk::kW});
    Pass(vk::kLeftWindows, true);
    Pass(vk::kLeftWindows, false);
    for (int k : kControlKeys) {
      if (before[k]) Pass(k, true);
    }
    for (int k : kShiftKeys) {
      if (before[k]) Pass(k, true);
    }
    acted = Pass(vk::kW, true);
    return true;
  }
  // Control and Alt are released on the shower first so that Windows+Tab reaches the desktop
  // alone. Afterwards down_ no longer shows them, which is why the Tab release is caught by the
  // windows_tab_ branch below.
  if (key == vk::kTab && control && alt) {
    ReleaseHeld(kControlKeys);
    ReleaseHeld(kAltKeys);
    Pass(vk::kLeftWindows, down);
    acted = Pass(vk::kTab, down);
    windows_tab_ = down;
    return true;
  }
  if (key == vk::kTab && !down && windows_tab_) {
    // Ctrl and Alt were released for Windows+Tab; its release ends the same way.
    windows_tab_ = false;
    Pass(vk::kLeftWindows, false);
    acted = Pass(vk::kTab, false);
    return true;
  }
  // The right Alt key is AltGr on many layouts: Ctrl+AltGr+E must stay the euro sign.
  const bool shortcut_alt = down_[vk::kLeftAlt] || down_[vk::kAlt];
  // The E shortcut applies only when the last Control or Alt event came in sided form; with
  // generic modifiers, E is left to Pass. Example: Ctrl+LeftAlt+D released gives LeftWindows down,
  // D down, D up, LeftWindows up, each still filtered by Pass.
  if (control && shortcut_alt && IsShortcutKey(key) && (key != vk::kE || last_modifier_sided_)) {
    // acted stays false, so Replay reports no effect for the press.
    if (down) return true;  // the press waits for the release
    ReleaseHeld(kControlKeys);
    ReleaseHeld(kAltKeys);
    const int modifier = key == vk::kF4 ? vk::kLeftAlt : vk::kLeftWindows;
    const int target = key == vk::kBreak ? vk::kPause : key;
    Pass(modifier, true);
    Pass(target, true);
    acted = Pass(target, false);
    Pass(modifier, false);
    return true;
  }
  return false;
}

bool ShowerKeyboard::Replay(InputEvent event) {
  const int received = event.virtual_key();
  const bool down = !event.released();
  // left_alt_released_ remembers whether the last left Alt event was a release; only the sided
  // left Alt code is tracked here, not the generic Alt.
  if (received == vk::kLeftAlt) {
    if (!down && left_alt_released_) return false;
    left_alt_released_ = !down;
  }
  if (received == vk::kControl || received == vk::kAlt) last_modifier_sided_ = false;
  // The range 162..165 covers left and right Control and Alt, but not the Shift forms at 160 and
  // 161.
  if (received >= vk::kLeftControl && received <= vk::kRightAlt) last_modifier_sided_ = true;
  const int key = LeftForm(received);
  bool acted = false;
  if (Translate(key, down, acted)) return acted;
  return Pass(key, down);
}

// No security, foreground or Windows-key filter applies here, and down_ ends with both keys up.
void ShowerKeyboard::Tap(int modifier, int key) {
  Inject(modifier, true);
  Inject(key, true);
  Inject(key, false);
  Inject(modifier, false);
}

// Releases are injected whether or not the table shows the key as down.
void ShowerKeyboard::ReleaseModifiers() {
  for (int k : {vk::kLeftShift, vk::kRightShift, vk::kLeftControl, vk::kRightControl, vk::kLeftAlt,
                vk::kRightAlt}) {
    Inject(k, false);
  }
}

// The second loop injects releases even for keys the first loop already released, and for the
// generic forms that LeftForm keeps out of the table; afterwards every entry of down_ is false.
void ShowerKeyboard::ReleaseAll() {
  for (int k = 0; k < 256; ++k) {
    if (down_[k]) Inject(k, false);
  }
  for (int k : {vk::kShift, vk::kLeftShift, vk::kRightShift, vk::kControl, vk::kLeftControl,
                vk::kRightControl, vk::kAlt, vk::kLeftAlt, vk::kRightAlt}) {
    Inject(k, false);
  }
}

}  // namespace kx::screen::control
