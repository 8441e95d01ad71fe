/*
 * Converts the map to and from its text form: parsing hands each pair read by ReadMapText to Put,
 * and saving writes the entry count, then every pair in insertion order.
 */
#include "foundation/string_string_map.h"

#include "foundation/int_text.h"
#include "foundation/map_text.h"

namespace kx::foundation {

TStringStringMap TStringStringMap::CreateFromString(std::string_view text) {
  TStringStringMap map;
  ReadMapText(text,
              [&](std::string&& key, std::string&& value) { map.Put(key, std::move(value)); });
  return map;
}

std::string TStringStringMap::SaveToString() const {
  std::string out = IntToStr(static_cast<std::int64_t>(Count()));
  for (const auto& [key, value] : entries_) AppendMapPair(out, key, value);
  return out;
}

}  // namespace kx::foundation
