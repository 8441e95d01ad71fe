#pragma once
// A control of the profile manager bound to one option: it reads its state from a configuration
// object, writes it back into one, and remembers whether the user changed it since the last read
// or write. The concrete controls (bound_controls.h) say how a value shows and what they write;
// the windows draw them. Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include "admin/profiles/option_registry.h"

namespace kx::profiles {

class BoundControl {
 public:
  explicit BoundControl(std::string key) : key_(std::move(key)) {}
  virtual ~BoundControl() = default;

  const std::string& Key() const { return key_; }
  bool Changed() const { return changed_; }

  // Shows the option's value in konfig; the control is unchanged afterwards.
  void Load(const OptionRegistry& registry, const config::TClientProgrammKonfig& konfig);
  // Writes what the control says into konfig (some controls write nothing in some states); the
  // control is unchanged afterwards.
  void Store(OptionRegistry& registry, config::TClientProgrammKonfig& konfig, bool notify);

 protected:
  virtual void Show(const config::ConfigValue& value) = 0;
  virtual std::optional<config::ConfigValue> Written() const = 0;
  void MarkChanged() { changed_ = true; }

 private:
  std::string key_;
  bool changed_ = false;
};

// A check box or radio button: ticked or not, and enabled or not.
class TickControl : public BoundControl {
 public:
  using BoundControl::BoundControl;

  bool Ticked() const { return ticked_; }
  bool Enabled() const { return enabled_; }
  // The user's click: a different state counts as a change.
  void SetTicked(bool ticked);
  void SetEnabled(bool enabled) { enabled_ = enabled; }

 protected:
  void ShowTicked(bool ticked) { ticked_ = ticked; }

 private:
  bool ticked_ = false;
  bool enabled_ = true;
};

// An integer or boolean option's value as a number (0 for a text).
std::int32_t NumberOf(const config::ConfigValue& value);

}  // namespace kx::profiles
