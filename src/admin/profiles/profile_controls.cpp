/*
 * Forwards loading, storing and the changed test to every owned control in creation order, handing
 * each the shared registry; AnyControlChanged stops at the first control that reports a change.
 */
#include "admin/profiles/profile_controls.h"

#include <algorithm>

namespace kx::profiles {

void ProfileControls::LoadControls(const config::TClientProgrammKonfig& konfig) {
  for (const auto& control : controls_) control->Load(registry_, konfig);
}

void ProfileControls::StoreControls(config::TClientProgrammKonfig& konfig, bool notify) {
  for (const auto& control : controls_) control->Store(registry_, konfig, notify);
}

bool ProfileControls::AnyControlChanged() const {
  return std::any_of(controls_.begin(), controls_.end(),
                     [](const auto& control) { return control->Changed(); });
}

}  // namespace kx::profiles
