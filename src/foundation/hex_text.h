#pragma once
// Hexadecimal text of byte strings, as used by the "kx64" form and the elliptic-curve kit's
// cipher texts. Byte strings are held in std::string (one char per byte).

#include <optional>
#include <string>
#include <string_view>

namespace kx::foundation {

// Two upper-case hexadecimal digits per byte, most significant digit first.
std::string HexEncode(std::string_view bytes);

// Reads pairs of hexadecimal digits of either case into bytes. An odd last digit is ignored;
// any character that is not a hexadecimal digit (within the pairs read) gives std::nullopt.
// The result is half the text's length, so the input bounds it.
std::optional<std::string> HexDecode(std::string_view text);

// The value of one hexadecimal digit of either case, or -1 for any other character.
int HexDigitValue(char c);

}  // namespace kx::foundation
