#pragma once
// The check text of a session: 16 characters that both programs derive from the session number
// alone. Each side enciphers (or deciphers) it with the session cipher in the hello exchange, so
// a peer that holds another session key fails the comparison.
//
// Rule: the first 16 upper-case hexadecimal digits of the RIPEMD-256 digest of the text
// "KXCHECK:" followed by the session number in decimal.

#include <array>
#include <cstdint>

#include "session/connection/peer_protocol.h"

namespace kx::session::connection {

using CheckBlock = std::array<std::uint8_t, kCheckBlockBytes>;

CheckBlock CheckText(std::int32_t session_number);

}  // namespace kx::session::connection
