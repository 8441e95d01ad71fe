/*
 * Carries a bound control's value between the option registry and its subclass: Load passes the
 * value read to Show, Store writes what Written returns, and both then clear the change flag that
 * MarkChanged raises.
 */
#include "admin/profiles/bound_control.h"

namespace kx::profiles {

void BoundControl::Load(const OptionRegistry& registry,
                        const config::TClientProgrammKonfig& konfig) {
  if (const std::optional<config::ConfigValue> value = registry.ReadOption(konfig, key_)) {
    Show(*value);
  }
  changed_ = false;
}

void BoundControl::Store(OptionRegistry& registry, config::TClientProgrammKonfig& konfig,
                         bool notify) {
  // A control whose Written gives nothing leaves konfig as it was, yet still counts as unchanged
  // afterwards.
  if (const std::optional<config::ConfigValue> value = Written()) {
    registry.WriteOption(OptionRegistry::kNoChange, konfig, key_, *value, notify);
  }
  changed_ = false;
}

void TickControl::SetTicked(bool ticked) {
  if (ticked == ticked_) return;
  ticked_ = ticked;
  MarkChanged();
}

std::int32_t NumberOf(const config::ConfigValue& value) {
  if (const auto* number = std::get_if<std::int32_t>(&value)) return *number;
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? 1 : 0;
  return 0;
}

}  // namespace kx::profiles
