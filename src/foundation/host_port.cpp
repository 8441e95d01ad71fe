/*
 * Splits a HOST:PORT text at its last colon and checks both sides character by character.
 */
#include "foundation/host_port.h"

namespace kx::foundation {
namespace {

bool IsHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

}  // namespace

std::optional<HostPort> ParseHostPort(std::string_view text) {
  const std::size_t colon = text.rfind(':');
  // A colon at index 0 means an empty host.
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view host = text.substr(0, colon);
  for (const char c : host) {
    if (!IsHostCharacter(c)) return std::nullopt;
  }
  const std::string_view digits = text.substr(colon + 1);
  // Five digits cap the value at 99999 before the range check, so port never overflows.
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  std::uint32_t port = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + static_cast<std::uint32_t>(c - '0');
  }
  // Leading zeros pass: 00080 gives port 80.
  if (port > 65535) return std::nullopt;
  return HostPort{std::string(host), static_cast<std::uint16_t>(port)};
}

}  // namespace kx::foundation
