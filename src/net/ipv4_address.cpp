/*
 * Converts between dotted IPv4 text and a host-order 32-bit number: inet_pton does the parsing,
 * and plain shifts do the formatting.
 */
#include "net/ipv4_address.h"

#include <arpa/inet.h>

namespace kx::net {

std::optional<std::uint32_t> ParseDottedIpv4(std::string_view text) {
  // Fifteen characters is the longest dotted form, as in 255.255.255.255.
  if (text.empty() || text.size() > 15) return std::nullopt;
  const std::string terminated(text);
  in_addr address{};
  if (inet_pton(AF_INET, terminated.c_str(), &address) != 1) return std::nullopt;
  return ntohl(address.s_addr);
}

std::string DottedIpv4(std::uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

}  // namespace kx::net
