/*
 * Reads and writes map texts with the shared token rules: a count, then key and value tokens, each
 * ending at either ":" or ";".
 */
#include "foundation/map_text.h"

#include "foundation/int_text.h"
#include "foundation/parse_errors.h"
#include "foundation/quoting.h"

namespace kx::foundation {

void ReadMapText(std::string_view text,
                 const std::function<void(std::string&& key, std::string&& value)>& take) {
  if (text.empty()) return;
  Token token = NextToken(text, 0, kMapSeparators);
  const auto count = TryStrToInt(token.text);
  if (!count || *count < 0) throw EParseException("map count is not a number");
  // Each pair consumes two tokens; a short text throws from NextToken, as in "2;a:b", where the
  // second key would start at 6, past the end of 5.
  for (std::int32_t i = 0; i < *count; ++i) {
    Token key = NextToken(text, token.end + 1, kMapSeparators);
    token = NextToken(text, key.end + 1, kMapSeparators);
    take(std::move(key.text), std::move(token.text));
  }
  // With count 0 anything after the count is rejected, so "0;x" throws here.
  if (token.end < text.size()) throw EParseException("text remains after the last map entry");
}

void AppendMapPair(std::string& out, std::string_view key, std::string_view value) {
  out += ';';
  out += QuoteField(key, kMapSeparators);
  out += ':';
  out += QuoteField(value, kMapSeparators);
}

}  // namespace kx::foundation
