#pragma once
// The form in which a consultant's password travels to the mediation server: the RIPEMD-256
// digest of the password's Windows-1252 bytes, in standard Base64 (most significant bits first,
// "=" padding) with the program's alphabet, "(" and ")" in place of "+" and "/". Always 44
// characters ending in "=". The password itself never leaves the program.

#include <string>
#include <string_view>

namespace kx::mediation {

// password is UTF-8, as every text inside the program.
std::string PasswordDigest(std::string_view password);

}  // namespace kx::mediation
