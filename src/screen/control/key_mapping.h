#pragma once
// From the watcher's toolkit keys (toolkit_keys.h) to the Windows virtual keys of the wire.
//
// Character keys map to the key that produces them on a US keyboard (so "!" is the 1 key, sent
// with whatever Shift the user holds); the German letters and the dead circumflex map to their
// German keys, which makes Alt + the key left of 1 (220) reach the shower. Keypad keys map to
// the keypad's own virtual keys. Sides of Shift, Control, Alt and the Windows keys are decided
// by the caller; here they map to their generic forms (Windows: the left key).

namespace kx::screen::control {

// The virtual key (1..254) for `key`, or 0 when the key has none.
int VirtualKeyFromToolkitKey(int key, bool keypad);

}  // namespace kx::screen::control
