// Map texts from outside; a map that reads must write a text that reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/int_string_map.h"
#include "foundation/parse_errors.h"
#include "foundation/string_string_map.h"

using namespace kx::foundation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    // Only the map's own writing is checked: a second reading and writing must reproduce it. The
    // raw input may be in any form the reader accepts.
    const auto map = TStringStringMap::CreateFromString(text);
    const std::string saved = map.SaveToString();
    if (TStringStringMap::CreateFromString(saved).SaveToString() != saved) std::abort();
  } catch (const EParseException&) {
  }
  try {
    // The same check runs for the integer-keyed map. A throw while reading the saved text is not
    // caught and counts as a finding.
    const auto map = TIntStringMap::CreateFromString(text);
    const std::string saved = map.SaveToString();
    if (TIntStringMap::CreateFromString(saved).SaveToString() != saved) std::abort();
  } catch (const EParseException&) {
  }
  return 0;
}
