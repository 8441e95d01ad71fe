#pragma once
// "HOST:PORT" texts of command lines and settings: a host name or dotted IPv4 address made of
// letters, digits, "." and "-", a colon, and a decimal port.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx::foundation {

struct HostPort {
  std::string host;
  std::uint16_t port = 0;
};

// Nothing when the host is empty or holds other characters, or the port is not 0..65535 in
// plain decimal digits.
std::optional<HostPort> ParseHostPort(std::string_view text);

}  // namespace kx::foundation
