/*
 * Refuses an id that is already taken, and a key and combination that another id holds, by
 * scanning every entry; otherwise it stores the pair.
 */
#include "platform/x11_input/testing/fake_hot_key_registry.h"

namespace kx::platform {

bool FakeHotKeyRegistry::Register(int id, int virtual_key, int combination) {
  if (keys_.count(id) != 0) return false;
  for (const auto& [other, key] : keys_) {
    if (key == std::pair(virtual_key, combination)) return false;
  }
  keys_[id] = {virtual_key, combination};
  return true;
}

}  // namespace kx::platform
