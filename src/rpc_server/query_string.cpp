/*
 * Decodes request text in two forms: percent-encoded name=value queries, and the count-prefixed
 * number:text list of plain calls; both refuse the whole input on any bad part.
 */
#include "rpc_server/query_string.h"

#include <unordered_set>

#include "foundation/hex_text.h"
#include "foundation/int_text.h"
#include "foundation/map_text.h"
#include "foundation/parse_errors.h"
#include "foundation/win1252.h"

namespace kx::rpc_server {

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] != '%') {
      out += text[i];
    } else {
      // Needs two characters after "%": for "%4" at the end of the text, i + 2 reaches the size
      // and decoding fails.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = foundation::HexDigitValue(text[i + 1]);
      const int low = foundation::HexDigitValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    }
  }
  return out;
}

std::optional<foundation::TStringStringMap> ParseQuery(std::string_view query) {
  foundation::TStringStringMap pairs;
  std::size_t count = 0;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    // Empty pairs, as in "a=1&&b", are skipped and not counted; that query yields a = "1" and b =
    // "".
    if (pair.empty()) continue;
    if (++count > kMaxParameters) return std::nullopt;
    const std::size_t eq = pair.find('=');
    // Each side is decoded on its own, so an encoded "=" (%3D) stays inside the name or the value.
    const auto name = PercentDecode(pair.substr(0, eq));
    const auto value =
        PercentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    if (!name || !value) return std::nullopt;
    pairs.Put(foundation::Win1252ToUtf8(*name), foundation::Win1252ToUtf8(*value));
  }
  return pairs;
}

std::optional<foundation::TIntStringMap> ParsePlainParameters(std::string_view params) {
  // The client ends every parameter with ";", the map text has no final separator.
  if (!params.empty() && params.back() == ';') params.remove_suffix(1);
  const auto count = foundation::TryStrToInt(params.substr(0, params.find(';')));
  if (!params.empty() && (!count || *count > kMaxPlainParameters)) return std::nullopt;
  foundation::TIntStringMap parameters;
  std::unordered_set<std::int32_t> seen;
  try {
    foundation::ReadMapText(params, [&](std::string&& key, std::string&& value) {
      const auto number = foundation::TryStrToInt(key);
      // Throwing inside the reader stops it at the first missing or repeated number, and the catch
      // below turns that into no result.
      if (!number || !seen.insert(*number).second) {
        throw foundation::EParseException("parameter number missing or repeated");
      }
      parameters.Put(*number, std::move(value));
    });
  } catch (const foundation::EParseException&) {
    return std::nullopt;
  }
  return parameters;
}

}  // namespace kx::rpc_server
