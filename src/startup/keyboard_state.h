#pragma once
// Which keys are down at this moment, for the keys that cannot be registered as hot keys and
// are polled instead.

namespace kx::startup {

enum class PolledKey { kF12, kShift, kCtrl, kAlt, kRightAlt };

class KeyboardState {
 public:
  virtual ~KeyboardState() = default;
  virtual bool IsDown(PolledKey key) const = 0;
};

}  // namespace kx::startup
