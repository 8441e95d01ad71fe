#pragma once
// HotKeyRegistry: system-wide hot keys, keys that reach this program whichever window has the
// focus. A hot key is a Windows virtual key with a modifier combination (bit 0 Shift, 1 Control,
// 2 Alt, 3 Windows) under an id of the caller's choosing; a press is reported with that id to the
// handler given at construction. Implementations: X11HotKeys, FakeHotKeyRegistry.

namespace kx::platform {

namespace hot_key_modifier {
inline constexpr int kShift = 1;
inline constexpr int kControl = 2;
inline constexpr int kAlt = 4;
inline constexpr int kWindows = 8;
}  // namespace hot_key_modifier

class HotKeyRegistry {
 public:
  virtual ~HotKeyRegistry() = default;
  // False when the key cannot be had (no such key, the id is taken, or another program holds it).
  virtual bool Register(int id, int virtual_key, int combination) = 0;
  // Forgets the id; unknown ids are ignored.
  virtual void Unregister(int id) = 0;
};

}  // namespace kx::platform
