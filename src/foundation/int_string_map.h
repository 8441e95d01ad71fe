#pragma once
// Numbered texts in insertion order: the parameters and results of a remote call.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/ordered_map.h"

namespace kx::foundation {

class TIntStringMap : public OrderedMap<std::int32_t, std::string> {
 public:
  // The map text layout with decimal keys; throws EParseException for malformed text or
  // a key that is not a number.
  static TIntStringMap CreateFromString(std::string_view text);
  std::string SaveToString() const;
};

}  // namespace kx::foundation
