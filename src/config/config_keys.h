#pragma once
// Typed names of the configuration settings, one enumeration per kind of field, generated from
// the key table (key_list.inc). Readers name a setting by its four-letter key:
// konfig.Get(IntKey::ctot), konfig.Get(BoolKey::ptpb), konfig.Get(TextKey::titl).
//
// The compartment settings (ffts ... fnwt) are integers (0, 1 or 2) although their values are
// written like booleans, so they are IntKey members.

#include <cstddef>
#include <cstdint>

namespace kx::config {

#define KX_INT(key, ...) key,
#define KX_BOOL(key, ...)
#define KX_TEXT(key, ...)
#define KX_MAP(key, ...)
#define KX_LIST(key, ...)
#define KX_NONE(key, ...)
enum class IntKey : std::uint16_t {
#include "config/key_list.inc"
  kCount
};
#undef KX_INT
#undef KX_BOOL
#define KX_INT(key, ...)
#define KX_BOOL(key, ...) key,
enum class BoolKey : std::uint16_t {
#include "config/key_list.inc"
  kCount
};
#undef KX_BOOL
#undef KX_TEXT
#define KX_BOOL(key, ...)
#define KX_TEXT(key, ...) key,
enum class TextKey : std::uint16_t {
#include "config/key_list.inc"
  kCount
};
#undef KX_TEXT
#undef KX_MAP
#define KX_TEXT(key, ...)
#define KX_MAP(key, ...) key,
enum class MapKey : std::uint16_t {
#include "config/key_list.inc"
  kCount
};
#undef KX_MAP
#undef KX_LIST
#define KX_MAP(key, ...)
#define KX_LIST(key, ...) key,
enum class ListKey : std::uint16_t {
#include "config/key_list.inc"
  kCount
};
#undef KX_INT
#undef KX_BOOL
#undef KX_TEXT
#undef KX_MAP
#undef KX_LIST
#undef KX_NONE

// Number of settings of each kind, for the arrays that hold them.
template <class Key>
constexpr std::size_t KeyCount() {
  return static_cast<std::size_t>(Key::kCount);
}

}  // namespace kx::config
