#pragma once
// RIPEMD-256 digests: the key of every keyed cipher is the digest of its key text, and stored
// password hashes are digests of the password.

#include <array>
#include <cstdint>
#include <string_view>

namespace kx::foundation {

using Ripemd256Digest = std::array<std::uint8_t, 32>;

// The RIPEMD-256 digest of a byte string (one char per byte). Safe on any thread.
Ripemd256Digest Ripemd256(std::string_view bytes);

}  // namespace kx::foundation
