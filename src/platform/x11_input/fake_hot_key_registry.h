#pragma once
// FakeHotKeyRegistry: remembers what is registered; Press() plays a press of a registered id.

#include <functional>
#include <map>
#include <set>
#include <utility>

#include "platform/x11_input/hot_key_registry.h"

namespace kx::platform {

class FakeHotKeyRegistry final : public HotKeyRegistry {
 public:
  explicit FakeHotKeyRegistry(std::function<void(int id)> on_press = {})
      : on_press_(std::move(on_press)) {}

  bool Register(int id, int virtual_key, int combination) override;
  void Unregister(int id) override { keys_.erase(id); }

  // Calls the handler when `id` is registered; returns whether it did.
  bool Press(int id);

  // id -> (virtual key, combination)
  const std::map<int, std::pair<int, int>>& keys() const { return keys_; }
  // Combinations the test pretends another program holds, for every key.
  std::set<int> taken_combinations;

 private:
  std::function<void(int id)> on_press_;
  std::map<int, std::pair<int, int>> keys_;
};

}  // namespace kx::platform
