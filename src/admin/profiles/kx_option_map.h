#pragma once
// TKXOptionMap: one value rule of the option map. When changes are written for the other side,
// an entry equal to the source pair is written as the target pair instead (a compartment the
// participant may not use becomes that compartment hidden on the participant's side).

#include <string>

#include "config/client_programm_konfig.h"

namespace kx::profiles {

struct TKXOptionValuePair {
  std::string key;  // a registered key, lower case
  config::ConfigValue value;

  bool operator==(const TKXOptionValuePair&) const = default;
};

struct TKXOptionMap {
  TKXOptionValuePair source;
  TKXOptionValuePair target;
};

}  // namespace kx::profiles
