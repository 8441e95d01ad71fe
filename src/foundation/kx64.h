#pragma once
// The "kx64" form of a text: any configuration value may be given this way so that it is not
// readable at a glance. The form is "kx64" followed by the upper-case hexadecimal digits of the
// text's Windows-1252 bytes enciphered with TextCipher under a key text.
//
// The key text is the deployment's (read from the deployment file at start) and is passed in
// by the caller; none is built into the program.

#include <optional>
#include <string>
#include <string_view>

namespace kx::foundation {

// text and keyText are UTF-8. Characters without a Windows-1252 byte become "?".
std::string EncodeKx64(std::string_view text, std::string_view keyText);

// The UTF-8 text of a "kx64" form. The text must start with exactly "kx64"; the digits may be
// of either case and an odd last digit is ignored. Returns std::nullopt when the prefix is
// missing or a digit is not hexadecimal. A wrong key text cannot be detected: it gives some
// other text of the same length.
std::optional<std::string> DecodeKx64(std::string_view text, std::string_view keyText);

}  // namespace kx::foundation
