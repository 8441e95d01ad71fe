/*
 * Classifies configuration key rows into property kinds and converts any incoming value to the
 * form its kind stores. FitValue turns a boolean, a number or a compression name into a number,
 * then makes it a boolean or clamps it to the kind's range, while a text fits only a text
 * property. RangeOf supplies the bounds and CompressionByName the name table.
 */
#include "admin/profiles/option_property.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "config/ascii_case.h"

namespace kx::profiles {
namespace {

constexpr std::array<std::pair<std::string_view, std::int32_t>, 4> kCompressionNames{{
    {"kf_AUTO_TRUE_COLOR", config::kf_AUTO_TRUE_COLOR},
    {"kf_256_COLORS", config::kf_256_COLORS},
    {"kf_KN1", config::kf_KN1},
    {"kf_KN2", config::kf_KN2},
}};

struct Range {
  std::int32_t low;
  std::int32_t high;
};

// The compression property keeps only the methods this program can show (up to kf_KN1).
Range RangeOf(PropertyKind kind) {
  switch (kind) {
    case PropertyKind::kCompartment:
      return {0, 2};
    case PropertyKind::kEnumeration:
      return {config::kf_AUTO_TRUE_COLOR, config::kf_KN1};
    case PropertyKind::kBoolean:
      return {0, 1};
    case PropertyKind::kInteger:
    case PropertyKind::kText:
      break;
  }
  // Integer and text kinds are unbounded; a text never reaches the clamp, since FitValue returns
  // before it.
  return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
}

}  // namespace

std::string_view ToString(PropertyKind kind) {
  switch (kind) {
    case PropertyKind::kCompartment:
      return "compartment";
    case PropertyKind::kBoolean:
      return "boolean";
    case PropertyKind::kInteger:
      return "integer";
    case PropertyKind::kEnumeration:
      return "enumeration";
    case PropertyKind::kText:
      return "text";
  }
  return "?";
}

std::optional<PropertyKind> KindOfProperty(const config::KeyDef& row) {
  // A row with no property name is not published, whatever its field.
  if (row.property.empty()) return std::nullopt;
  switch (row.field) {
    case config::FieldKind::kBool:
      return PropertyKind::kBoolean;
    case config::FieldKind::kText:
      return PropertyKind::kText;
    case config::FieldKind::kInt:
      // Checked before the boolean type, so a compression row is an enumeration whatever type it
      // is written as.
      if (row.special == config::Special::kClampCompression) return PropertyKind::kEnumeration;
      // The compartment settings are the integers written like booleans.
      if (row.type == config::ValueType::kBoolean) return PropertyKind::kCompartment;
      return PropertyKind::kInteger;
    case config::FieldKind::kMap:
    case config::FieldKind::kList:
    case config::FieldKind::kNone:
      break;
  }
  return std::nullopt;
}

std::optional<std::int32_t> CompressionByName(std::string_view name) {
  for (const auto& [text, method] : kCompressionNames) {
    if (config::EqualsNoCase(text, name)) return method;
  }
  return std::nullopt;
}

std::optional<config::ConfigValue> FitValue(PropertyKind kind, const config::ConfigValue& value) {
  if (kind == PropertyKind::kText) {
    if (!std::holds_alternative<std::string>(value)) return std::nullopt;
    return value;
  }
  std::int32_t number = 0;
  if (const auto* flag = std::get_if<bool>(&value)) {
    number = *flag ? 1 : 0;
  } else if (const auto* given = std::get_if<std::int32_t>(&value)) {
    number = *given;
  } else {
    // A string converts to a number only for the enumeration kind, by name; every other numeric
    // kind rejects it.
    if (kind != PropertyKind::kEnumeration) return std::nullopt;
    const std::optional<std::int32_t> method = CompressionByName(std::get<std::string>(value));
    if (!method) return std::nullopt;
    number = *method;
  }
  // A boolean property takes any non-zero number as true, e.g. 5 gives true.
  if (kind == PropertyKind::kBoolean) return config::ConfigValue(number != 0);
  const Range range = RangeOf(kind);
  // E.g. a compartment given 7 stores 2 and given -3 stores 0; a boolean true given to a
  // compartment stores 1.
  return config::ConfigValue(std::clamp(number, range.low, range.high));
}

}  // namespace kx::profiles
