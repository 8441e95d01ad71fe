#pragma once
// The password digest a consultant program sends instead of a password (mediation/auth/
// password_digest.h makes it): 32 digest bytes written in standard Base64. The sign-in writes
// it with "(" and ")" as the last two digits, the user manager with "+" and "/"; the service
// takes either.

#include <optional>
#include <string>
#include <string_view>

namespace kx::mediation_server {

inline constexpr std::size_t kPasswordDigestBytes = 32;

// The 32 digest bytes, or nothing for a text that is not exactly such a digest in one of the
// two alphabets.
std::optional<std::string> DecodePasswordDigest(std::string_view text);

}  // namespace kx::mediation_server
