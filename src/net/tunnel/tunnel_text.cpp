/*
 * Implements the tunnel text codec and the retry-letter helpers on top of the group base64
 * functions. Encoding appends one digit that counts the fill bytes. Decoding checks the length,
 * that digit, the byte bound and the alphabet before it decodes anything. A letter shift rotates
 * each alphabet digit within the 64 digits.
 */
#include "net/tunnel/tunnel_text.h"

#include "foundation/base64.h"

namespace kx::net::tunnel {

namespace {

using foundation::Base64DigitValue;
using foundation::kBase64Alphabet;

constexpr std::size_t kGroupBytes = 3;
constexpr std::size_t kGroupDigits = 4;
constexpr int kDigits = 64;

// Strictly above the first letter, so 'O' counts as no shift and its text is returned as it is.
bool IsLetter(char letter) { return letter > kFirstLetter && letter <= kLastLetter; }

std::string Move(std::string_view text, int delta) {
  std::string moved(text);
  for (char& c : moved) {
    // Adding kDigits before the modulo keeps the index non-negative when delta is negative;
    // characters with no digit value are skipped.
    const int value = Base64DigitValue(c);
    if (value >= 0)
      c = kBase64Alphabet[static_cast<std::size_t>((value + delta + kDigits) % kDigits)];
  }
  return moved;
}

}  // namespace

std::string TunnelEncode(std::string_view bytes) {
  std::string text = foundation::Base64EncodeGroups(bytes);
  // Fill bytes of the last group: 4 bytes give (3 - 4 % 3) % 3 = 2, so 8 group digits plus one
  // digit, 9 in all; a multiple of 3 gives 0.
  const std::size_t missing = (kGroupBytes - bytes.size() % kGroupBytes) % kGroupBytes;
  text += kBase64Alphabet[missing];
  return text;
}

std::optional<std::string> TunnelDecode(std::string_view text, std::size_t max_bytes) {
  if (text.size() % kGroupDigits != 1) return std::nullopt;
  const int missing = Base64DigitValue(text.back());
  if (missing < 0 || missing > 2) return std::nullopt;
  const std::size_t full = text.size() / kGroupDigits * kGroupBytes;
  // A one-digit text such as "B" claims a fill byte with no group to hold it, while "A" alone
  // decodes to no bytes.
  if (full < static_cast<std::size_t>(missing)) return std::nullopt;
  const std::size_t count = full - static_cast<std::size_t>(missing);
  if (count > max_bytes) return std::nullopt;
  if (AlphabetPrefixLength(text) != text.size()) return std::nullopt;
  std::string bytes = foundation::Base64DecodeGroups(text.substr(0, text.size() - 1));
  bytes.resize(count);
  return bytes;
}

std::size_t AlphabetPrefixLength(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && Base64DigitValue(text[n]) >= 0) ++n;
  return n;
}

std::string ShiftForLetter(std::string_view text, char letter) {
  if (!IsLetter(letter)) return std::string(text);
  return Move(text, -Base64DigitValue(letter));
}

std::string UnshiftForLetter(std::string_view text, char letter) {
  if (!IsLetter(letter)) return std::string(text);
  return Move(text, Base64DigitValue(letter));
}

std::optional<char> NextLetter(char letter) {
  if (letter < kFirstLetter || letter >= kLastLetter) return std::nullopt;
  return static_cast<char>(letter + 1);
}

std::size_t ShrinkChunk(std::size_t chars) {
  return chars > kMinShrinkChars ? chars * 2 / 3 : chars;
}

}  // namespace kx::net::tunnel
