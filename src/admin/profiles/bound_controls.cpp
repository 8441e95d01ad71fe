/*
 * Maps each control's ticked state to and from the number or boolean its option holds; every tick
 * control reads through NumberOf, so a text value reads as 0.
 */
#include "admin/profiles/bound_controls.h"

namespace kx::profiles {

void TKXControlledPanelProfileCheckBox::Show(const config::ConfigValue& value) {
  const std::int32_t number = NumberOf(value);
  // Own side: 1 and 2 both tick; participant side: only 2 ticks, so a stored 1 shows unticked and
  // unticking writes 1 again.
  ShowTicked(side_ == Side::kOwn ? number > 0 : number == 2);
}

std::optional<config::ConfigValue> TKXControlledPanelProfileCheckBox::Written() const {
  if (Ticked()) return std::int32_t{2};
  return std::int32_t{side_ == Side::kOwn ? 0 : 1};
}

void TKXShowerProfileRadioButton::Show(const config::ConfigValue& value) {
  ShowTicked((NumberOf(value) != 0) != inverted_);
}

std::optional<config::ConfigValue> TKXShowerProfileRadioButton::Written() const {
  // Undoes the inversion from Show, so loading a value and storing it untouched writes the same
  // boolean back.
  return Ticked() != inverted_;
}

void TKXOptionProfileCheckBox::Show(const config::ConfigValue& value) {
  ShowTicked(NumberOf(value) != 0);
}

std::optional<config::ConfigValue> TKXOptionProfileCheckBox::Written() const {
  if (!Enabled()) return std::nullopt;
  return Ticked();
}

void TKXTotmannOptionProfileCheckBox::Show(const config::ConfigValue& value) {
  ShowTicked(NumberOf(value) > 0);
}

std::optional<config::ConfigValue> TKXTotmannOptionProfileCheckBox::Written() const {
  if (!Ticked()) return std::int32_t{0};
  const std::int32_t seconds = profile_value_ ? profile_value_() : 0;
  // A ticked box never writes 0: a missing callback or a profile value of 0 both give 15060.
  return seconds != 0 ? seconds : kDefaultSeconds;
}

void TKXTransferMethodProfileRadioButton::Show(const config::ConfigValue& value) {
  ShowTicked(NumberOf(value) == method_);
}

std::optional<config::ConfigValue> TKXTransferMethodProfileRadioButton::Written() const {
  // An unticked button writes nothing, so only a ticked one sets ikvf.
  if (!Ticked()) return std::nullopt;
  return method_;
}

void TKXSysInfoXMLOption::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  MarkChanged();
}

void TKXSysInfoXMLOption::Show(const config::ConfigValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) text_ = *text;
}

}  // namespace kx::profiles
