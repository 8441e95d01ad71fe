/*
 * Builds the constant key table from key_list.inc, with one macro per field kind, and checks at
 * compile time that every key is four lower-case letters or digits. Lookups by key or by property
 * go through hash indexes built on first use. Both sides are lowercased, and the indexes hold
 * pointers into kRows, which lives for the whole program.
 */
#include "config/key_table.h"

#include <array>
#include <string>
#include <unordered_map>

#include "config/ascii_case.h"
#include "config/config_keys.h"

namespace kx::config {
namespace {

// "else_" names the key "else" (see key_list.inc).
constexpr std::string_view KeyText(std::string_view enumerator) {
  // Example: the enumerator else_ gives the key else. Only INT, BOOL and TEXT rows pass through
  // here; the other macros use the name as written.
  return enumerator.ends_with('_') ? enumerator.substr(0, enumerator.size() - 1) : enumerator;
}

template <class Key>
constexpr std::uint16_t Slot(Key key) {
  return static_cast<std::uint16_t>(key);
}

// Each macro makes one row; fields left out are zero or empty. (The parameters have short
// names so that they do not replace the designators.)
#define KX_INT(k, t, m, d, rule, published) \
  KeyDef{.key = KeyText(#k),                \
         .mask = m,                         \
         .type = ValueType{t},              \
         .field = FieldKind::kInt,          \
         .slot = Slot(IntKey::k),           \
         .int_default = d,                  \
         .special = Special::rule,          \
         .property = published},
// A boolean default is stored as 1 or 0 in int_default, the column that integer rows use.
#define KX_BOOL(k, m, d, published)   \
  KeyDef{.key = KeyText(#k),          \
         .mask = m,                   \
         .type = ValueType::kBoolean, \
         .field = FieldKind::kBool,   \
         .slot = Slot(BoolKey::k),    \
         .int_default = (d) ? 1 : 0,  \
         .property = published},
#define KX_TEXT(k, t, m, d, published) \
  KeyDef{.key = KeyText(#k),           \
         .mask = m,                    \
         .type = ValueType{t},         \
         .field = FieldKind::kText,    \
         .slot = Slot(TextKey::k),     \
         .text_default = d,            \
         .property = published},
#define KX_MAP(k, m)               \
  KeyDef{.key = #k,                \
         .mask = m,                \
         .type = ValueType::kText, \
         .field = FieldKind::kMap, \
         .slot = Slot(MapKey::k)},
#define KX_LIST(k, m)               \
  KeyDef{.key = #k,                 \
         .mask = m,                 \
         .type = ValueType::kList,  \
         .field = FieldKind::kList, \
         .slot = Slot(ListKey::k)},
// Rows that store nothing keep field kNone and slot 0.
#define KX_NONE(k, t, m) \
  KeyDef{.key = #k, .mask = m, .type = ValueType{t}, .field = FieldKind::kNone},

// Each line of key_list.inc expands to one KeyDef followed by a comma, so the include fills the
// array in table order.
constexpr KeyDef kRows[] = {
#include "config/key_list.inc"
};

#undef KX_INT
#undef KX_BOOL
#undef KX_TEXT
#undef KX_MAP
#undef KX_LIST
#undef KX_NONE

constexpr bool KeysAreWellFormed() {
  for (const KeyDef& row : kRows) {
    // The static_assert below runs this, so a malformed row stops the build instead of reaching
    // FindKey, which only tries four-character texts.
    if (row.key.size() != 4) return false;
    for (char c : row.key) {
      if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
  }
  return true;
}
static_assert(KeysAreWellFormed(), "every key is four lower-case letters or digits");

using Index = std::unordered_map<std::string, const KeyDef*>;

// First row wins, as a table lookup in order would.
Index BuildIndex(std::string_view KeyDef::*column) {
  // Rows with an empty column are left out, so FindProperty never returns a row without a
  // property. emplace keeps the first row when two rows lowercase to the same text.
  Index index;
  for (const KeyDef& row : kRows) {
    if (!(row.*column).empty()) index.emplace(AsciiLower(row.*column), &row);
  }
  return index;
}

const KeyDef* Find(const Index& index, std::string_view text) {
  const auto it = index.find(AsciiLower(text));
  return it == index.end() ? nullptr : it->second;
}

}  // namespace

std::span<const KeyDef> KeyTable() { return kRows; }

const KeyDef* FindKey(std::string_view key) {
  if (key.size() != 4) return nullptr;
  // The index is built once, on the first call. Texts of any other length return early because no
  // key can match them.
  static const Index index = BuildIndex(&KeyDef::key);
  return Find(index, key);
}

const KeyDef* FindProperty(std::string_view name) {
  static const Index index = BuildIndex(&KeyDef::property);
  return Find(index, name);
}

}  // namespace kx::config
