#pragma once
// The keysyms for a Windows virtual key, in order of preference. The shower injects the first
// one its keyboard map has a keycode for, so a key travels by meaning: a virtual key for "/"
// types "/" wherever the shower's layout keeps it. Character keys follow the US layout, with
// German alternatives where the German layout puts another character on the same key.

#include <span>

namespace kx::platform {

// Empty for virtual keys without a keysym (0, unassigned numbers, mouse buttons).
std::span<const unsigned long> KeysymsForVirtualKey(int virtual_key);

}  // namespace kx::platform
