/*
 * Reads and writes the map text with decimal keys, keeping the entries in insertion order.
 */
#include "foundation/int_string_map.h"

#include "foundation/int_text.h"
#include "foundation/map_text.h"
#include "foundation/parse_errors.h"

namespace kx::foundation {

TIntStringMap TIntStringMap::CreateFromString(std::string_view text) {
  TIntStringMap map;
  ReadMapText(text, [&](std::string&& key, std::string&& value) {
    const auto number = TryStrToInt(key);
    if (!number) throw EParseException("map key is not a number");
    map.Put(*number, std::move(value));
  });
  return map;
}

std::string TIntStringMap::SaveToString() const {
  // The text begins with the entry count, followed by each key and value pair as AppendMapPair
  // writes it.
  std::string out = IntToStr(static_cast<std::int64_t>(Count()));
  for (const auto& [key, value] : entries_) AppendMapPair(out, IntToStr(key), value);
  return out;
}

}  // namespace kx::foundation
