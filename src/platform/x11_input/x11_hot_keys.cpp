/*
 * Turns each registration into four passive grabs on the root window and keeps one Grab per id in
 * grabs_. The keycode comes from the first keysym in the virtual-key table that this display maps.
 * Grab failures arrive as X errors, which an X11ErrorTrap around the grabs catches. ProcessEvents
 * strips the lock bits from each key press and reports the id whose keycode and modifiers match.
 */
#include "platform/x11_input/x11_hot_keys.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>

#include "platform/x11/x11_error_trap.h"
#include "platform/x11_input/keysym_table.h"

namespace kx::platform {
namespace {

// Maps the combination bits to X modifiers; for example, 6 (Control and Alt) gives ControlMask |
// Mod1Mask.
unsigned ModifierMask(int combination) {
  unsigned mask = 0;
  if (combination & hot_key_modifier::kShift) mask |= ShiftMask;
  if (combination & hot_key_modifier::kControl) mask |= ControlMask;
  if (combination & hot_key_modifier::kAlt) mask |= Mod1Mask;
  if (combination & hot_key_modifier::kWindows) mask |= Mod4Mask;
  return mask;
}

// The grab is needed once for each state of CapsLock and NumLock.
std::array<unsigned, 4> LockVariants(unsigned num_lock) {
  const unsigned caps = LockMask;
  // With no NumLock modifier, num_lock is 0 and only two of the four variants differ.
  return {0u, caps, num_lock, caps | num_lock};
}

}  // namespace

std::unique_ptr<X11HotKeys> X11HotKeys::Open(const std::string& display_name,
                                             std::function<void(int id)> on_press) {
  // An empty name passes null, so Xlib falls back to the DISPLAY environment variable.
  Display* display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
  if (display == nullptr) return nullptr;
  return std::unique_ptr<X11HotKeys>(new X11HotKeys(display, std::move(on_press)));
}

X11HotKeys::X11HotKeys(Display* display, std::function<void(int id)> on_press)
    : display_(display), on_press_(std::move(on_press)) {}

X11HotKeys::~X11HotKeys() {
  for (const auto& [id, grab] : grabs_) Ungrab(grab);
  XCloseDisplay(display_);
}

// Scans the server's modifier map for the row holding NumLock's keycode; NumLock in row 4 (Mod2)
// gives 1 << 4, which is Mod2Mask, and a display without a NumLock key gives 0.
unsigned X11HotKeys::NumLockMask() {
  const KeyCode num_lock = XKeysymToKeycode(display_, XK_Num_Lock);
  XModifierKeymap* map = XGetModifierMapping(display_);
  unsigned mask = 0;
  for (int m = 0; m < 8 && num_lock != 0; ++m) {
    for (int k = 0; k < map->max_keypermod; ++k) {
      if (map->modifiermap[m * map->max_keypermod + k] == num_lock) mask = 1u << m;
    }
  }
  XFreeModifiermap(map);
  return mask;
}

void X11HotKeys::Ungrab(const Grab& grab) {
  const unsigned num = NumLockMask();
  for (unsigned extra : LockVariants(num)) {
    XUngrabKey(display_, grab.keycode, grab.modifiers | extra, DefaultRootWindow(display_));
  }
  XFlush(display_);
}

bool X11HotKeys::Register(int id, int virtual_key, int combination) {
  // A taken id is refused before any request reaches the server.
  if (grabs_.count(id) != 0) return false;
  int keycode = 0;
  // Tries the keysyms in order of preference and keeps the first keycode the display maps; a key
  // with none is refused.
  for (unsigned long keysym : KeysymsForVirtualKey(virtual_key)) {
    keycode = XKeysymToKeycode(display_, keysym);
    if (keycode != 0) break;
  }
  if (keycode == 0) return false;
  const Grab grab{keycode, ModifierMask(combination)};
  for (const auto& [other, held] : grabs_) {
    // X lets a client grab the same key twice; the ids would then share one grab.
    if (held.keycode == grab.keycode && held.modifiers == grab.modifiers) return false;
  }
  const unsigned num = NumLockMask();
  // The trap lives until Register returns, so the Ungrab below still runs with errors caught.
  X11ErrorTrap trap(display_);
  for (unsigned extra : LockVariants(num)) {
    XGrabKey(display_, keycode, grab.modifiers | extra, DefaultRootWindow(display_), True,
             GrabModeAsync, GrabModeAsync);
  }
  if (trap.Failed()) {  // another program holds the key (BadAccess)
    // Some of the four grabs may have succeeded, so all four are released.
    Ungrab(grab);
    return false;
  }
  // Only fully successful grabs are stored, so Unregister and the destructor release only keys
  // this object holds.
  grabs_[id] = grab;
  return true;
}

void X11HotKeys::Unregister(int id) {
  const auto it = grabs_.find(id);
  if (it == grabs_.end()) return;
  Ungrab(it->second);
  grabs_.erase(it);
}

int X11HotKeys::ConnectionFd() const { return ConnectionNumber(display_); }

void X11HotKeys::ProcessEvents() {
  // CapsLock and NumLock are dropped and only the four hot-key modifiers kept, so CapsLock with
  // Control and F11 matches the Control grab.
  const unsigned ignored = LockMask | NumLockMask();
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type != KeyPress) continue;
    const unsigned state =
        event.xkey.state & ~ignored & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
    for (const auto& [id, grab] : grabs_) {
      // Register keeps keycode and modifier pairs unique, so at most one id can match.
      if (grab.keycode == static_cast<int>(event.xkey.keycode) && grab.modifiers == state) {
        if (on_press_) on_press_(id);
        break;
      }
    }
  }
}

}  // namespace kx::platform
