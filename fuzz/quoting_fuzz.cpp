// Tokens and unquoting of outside text; a quoted field must always read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/parse_errors.h"
#include "foundation/quoting.h"

using namespace kx::foundation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    ForEachToken(text, kMapSeparators, [](std::string&&) {});
  } catch (const EParseException&) {
  }
  if (UnquoteField(QuoteField(text, kSemicolon)) != text) std::abort();
  return 0;
}
