#pragma once
// FakeHotKeyRegistry: remembers what is registered; refuses a taken id, and a key and
// combination that another id already holds, as a second key grab fails.

#include <map>
#include <utility>

#include "platform/x11_input/hot_key_registry.h"

namespace kx::platform {

class FakeHotKeyRegistry final : public HotKeyRegistry {
 public:
  bool Register(int id, int virtual_key, int combination) override;
  void Unregister(int id) override { keys_.erase(id); }

  // id -> (virtual key, combination)
  const std::map<int, std::pair<int, int>>& keys() const { return keys_; }

 private:
  std::map<int, std::pair<int, int>> keys_;
};

}  // namespace kx::platform
