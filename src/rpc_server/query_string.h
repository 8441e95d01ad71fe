#pragma once
// The parameters of a request to an RPC server (the mediation service, the relay): "name=value"
// pairs joined by "&", percent-encoded, from the URL's query or a POST body.

#include <optional>
#include <string>
#include <string_view>

#include "foundation/int_string_map.h"
#include "foundation/string_string_map.h"

namespace kx::rpc_server {

// Decodes "%XX" sequences and "+" (a blank). Returns nothing for a "%" not followed by two
// hexadecimal digits.
std::optional<std::string> PercentDecode(std::string_view text);

// The pairs in order, converted from the Windows-1252 of the wire to UTF-8; a later
// duplicate name replaces an earlier value. A pair without "="
// has an empty value. Returns nothing when any part is not decodable or the query holds more
// than kMaxParameters pairs.
std::optional<foundation::TStringStringMap> ParseQuery(std::string_view query);

inline constexpr std::size_t kMaxParameters = 32;

// The "params" text of a plain call: "count;number:text;..." with an optional final ";".
// Nothing when it is malformed, announces more than kMaxPlainParameters entries (checked
// before any entry is read) or names a number twice.
std::optional<foundation::TIntStringMap> ParsePlainParameters(std::string_view params);

inline constexpr std::int32_t kMaxPlainParameters = 64;

}  // namespace kx::rpc_server
