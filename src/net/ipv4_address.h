#pragma once
// IPv4 addresses as the layer passes them around: a 32-bit number in host byte order
// (1.2.3.4 is 0x01020304) and its dotted text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx::net {

// The address a dotted text spells: exactly four decimal parts 0..255 without leading zeros
// ("1.2.3.4"). Anything else, short forms and hexadecimal included, is not an address but a
// name, and gives std::nullopt.
std::optional<std::uint32_t> ParseDottedIpv4(std::string_view text);

std::string DottedIpv4(std::uint32_t address);

}  // namespace kx::net
