#pragma once
// A window or function that follows a live option. It registers with the option registry under a
// key and a data value of its choosing (a compartment, a transmission item); each change of the
// option calls it once per data value it registered, with the value as the property now holds it.
// Main thread only; a listener removes itself before it goes.

#include <cstdint>
#include <string_view>

#include "config/client_programm_konfig.h"

namespace kx::profiles {

class OptionListener {
 public:
  virtual ~OptionListener() = default;
  virtual void OptionChanged(std::string_view key, std::int64_t data,
                             const config::ConfigValue& value) = 0;
};

}  // namespace kx::profiles
