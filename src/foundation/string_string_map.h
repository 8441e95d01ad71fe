#pragma once
// Name/value texts in insertion order with a text form ("2;a:1;b:\"x;y\"").

#include <string>
#include <string_view>

#include "foundation/ordered_map.h"

namespace kx::foundation {

class TStringStringMap : public OrderedMap<std::string, std::string> {
 public:
  // Throws EParseException for malformed text (see map_text.h); a later duplicate key
  // replaces the earlier value.
  static TStringStringMap CreateFromString(std::string_view text);
  std::string SaveToString() const;
};

}  // namespace kx::foundation
