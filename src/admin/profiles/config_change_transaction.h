#pragma once
// TKXConfigChangeTransaction: the changes made to one configuration object while a change runs,
// in the order they were made, so that they can be written for the other side afterwards.

#include <vector>

#include "admin/profiles/kx_option_map.h"
#include "config/client_programm_konfig.h"

namespace kx::profiles {

struct TKXConfigChangeTransaction {
  const config::TClientProgrammKonfig* konfig = nullptr;  // watched, not owned
  std::vector<TKXOptionValuePair> changes;
};

}  // namespace kx::profiles
