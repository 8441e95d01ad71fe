#pragma once
// TKXProfileOptionInfo: one registered option: its key, the configuration row of the property it
// is bound to, how that property keeps values, and its listeners (TKXChangeOptionEventInfo: one
// listener with the data values it registered, in the order they came).

#include <cstdint>
#include <string>
#include <vector>

#include "admin/profiles/option_listener.h"
#include "admin/profiles/option_property.h"
#include "config/key_table.h"

namespace kx::profiles {

struct TKXChangeOptionEventInfo {
  OptionListener* listener = nullptr;  // not owned
  std::vector<std::int64_t> data;
};

struct TKXProfileOptionInfo {
  std::string key;
  const config::KeyDef* row = nullptr;
  PropertyKind kind = PropertyKind::kInteger;
  std::vector<TKXChangeOptionEventInfo> listeners;
};

}  // namespace kx::profiles
