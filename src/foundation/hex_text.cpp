/*
 * Converts bytes to and from hexadecimal text, two digits per byte, high nibble first.
 */
#include "foundation/hex_text.h"

namespace kx::foundation {
namespace {

constexpr std::string_view kUpperDigits = "0123456789ABCDEF";

}  // namespace

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string HexEncode(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (char c : bytes) {
    // The cast comes first so that bytes above 0x7F index the table as 128..255, not as negative
    // numbers.
    const auto b = static_cast<unsigned char>(c);
    text += kUpperDigits[b >> 4];
    text += kUpperDigits[b & 0x0F];
  }
  return text;
}

std::optional<std::string> HexDecode(std::string_view text) {
  // Integer halving drops an odd last digit, so reading stays within the text.
  std::string bytes(text.size() / 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = HexDigitValue(text[2 * i]);
    const int low = HexDigitValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = static_cast<char>(high * 16 + low);
  }
  return bytes;
}

}  // namespace kx::foundation
