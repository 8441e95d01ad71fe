#pragma once
// The bound controls of one profile manager window, in creation order: LoadControls shows a
// configuration, StoreControls writes them all back, AnyControlChanged tells whether the user
// changed any since. Owns its controls. Main thread only.

#include <memory>
#include <vector>

#include "admin/profiles/bound_control.h"

namespace kx::profiles {

class ProfileControls {
 public:
  explicit ProfileControls(OptionRegistry& registry) : registry_(registry) {}

  template <class Control, class... Args>
  Control& Add(Args&&... args) {
    auto control = std::make_unique<Control>(std::forward<Args>(args)...);
    Control& added = *control;
    controls_.push_back(std::move(control));
    return added;
  }

  void LoadControls(const config::TClientProgrammKonfig& konfig);
  void StoreControls(config::TClientProgrammKonfig& konfig, bool notify);
  bool AnyControlChanged() const;

 private:
  OptionRegistry& registry_;
  std::vector<std::unique_ptr<BoundControl>> controls_;
};

}  // namespace kx::profiles
