#pragma once
// How a registered option's value is kept by the configuration property it is bound to, and the
// one conversion every written value goes through: a number is held to the property's range, a
// boolean given to a number becomes 1 or 0, a name given to the compression method is looked up,
// a text goes to a text property unchanged. Anything else does not fit the property.

#include <cstdint>
#include <optional>
#include <string_view>

#include "config/client_programm_konfig.h"
#include "config/key_table.h"

namespace kx::profiles {

enum class PropertyKind : std::uint8_t {
  kCompartment,  // 0 absent, 1 shown closed, 2 shown open
  kBoolean,
  kInteger,      // the full 32-bit range
  kEnumeration,  // the compression method, by number or by name
  kText,
};
std::string_view ToString(PropertyKind kind);

// The kind of a property row, or std::nullopt for a row that is not a published property.
std::optional<PropertyKind> KindOfProperty(const config::KeyDef& row);

// The value as the property of this kind stores it, or std::nullopt when it does not fit.
std::optional<config::ConfigValue> FitValue(PropertyKind kind, const config::ConfigValue& value);

// The compression method named (compared without regard to case), or std::nullopt.
std::optional<std::int32_t> CompressionByName(std::string_view name);

}  // namespace kx::profiles
