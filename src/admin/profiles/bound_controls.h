#pragma once
// The profile manager's bound controls, one class per way an option shows:
//
//   control                                 key          ticked when        writes
//   TKXControlledPanelProfileCheckBox own   Sichtbar     value > 0          ticked 2, else 0
//   TKXControlledPanelProfileCheckBox peer  Steuerbar    value == 2         ticked 2, else 1
//   TKXShowerProfileRadioButton plain       inbs         inbs               inbs := ticked
//   TKXShowerProfileRadioButton inverted    inbs         !inbs              inbs := !ticked
//   TKXOptionProfileCheckBox                a boolean    the value          the value, only while
//                                                                           enabled
//   TKXTotmannOptionProfileCheckBox         tmsf, tmwf   value > 0          unticked 0; ticked the
//                                                                           current profile's
//                                                                           value, 15060 for 0
//   TKXTransferMethodProfileRadioButton     ikvf         value == method    the method, when
//                                                                           ticked
//   TKXSysInfoXMLOption                     sixl         (a text)           the text as edited
//
// Unticking a participant's compartment writes 1 (hidden there), never 0 (which would take the
// function away for good, see the locked options).

#include <cstdint>
#include <functional>
#include <string>

#include "admin/profiles/bound_control.h"

namespace kx::profiles {

class TKXControlledPanelProfileCheckBox final : public TickControl {
 public:
  enum class Side { kOwn, kParticipant };
  TKXControlledPanelProfileCheckBox(std::string key, Side side)
      : TickControl(std::move(key)), side_(side) {}

 private:
  void Show(const config::ConfigValue& value) override;
  std::optional<config::ConfigValue> Written() const override;
  Side side_;
};

class TKXShowerProfileRadioButton final : public TickControl {
 public:
  explicit TKXShowerProfileRadioButton(bool inverted) : TickControl("inbs"), inverted_(inverted) {}

 private:
  void Show(const config::ConfigValue& value) override;
  std::optional<config::ConfigValue> Written() const override;
  bool inverted_;
};

class TKXOptionProfileCheckBox final : public TickControl {
 public:
  using TickControl::TickControl;

 private:
  void Show(const config::ConfigValue& value) override;
  std::optional<config::ConfigValue> Written() const override;
};

class TKXTotmannOptionProfileCheckBox final : public TickControl {
 public:
  static constexpr std::int32_t kDefaultSeconds = 15060;
  // profile_value gives the current profile's value of the key when the box is stored.
  TKXTotmannOptionProfileCheckBox(std::string key, std::function<std::int32_t()> profile_value)
      : TickControl(std::move(key)), profile_value_(std::move(profile_value)) {}

 private:
  void Show(const config::ConfigValue& value) override;
  std::optional<config::ConfigValue> Written() const override;
  std::function<std::int32_t()> profile_value_;
};

class TKXTransferMethodProfileRadioButton final : public TickControl {
 public:
  explicit TKXTransferMethodProfileRadioButton(std::int32_t method)
      : TickControl("ikvf"), method_(method) {}

 private:
  void Show(const config::ConfigValue& value) override;
  std::optional<config::ConfigValue> Written() const override;
  std::int32_t method_;
};

class TKXSysInfoXMLOption final : public BoundControl {
 public:
  TKXSysInfoXMLOption() : BoundControl("sixl") {}
  const std::string& Text() const { return text_; }
  // The template editor's result.
  void SetText(std::string text);

 private:
  void Show(const config::ConfigValue& value) override;
  std::optional<config::ConfigValue> Written() const override { return text_; }
  std::string text_;
};

}  // namespace kx::profiles
