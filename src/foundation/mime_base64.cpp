/*
 * Encodes and decodes padded Base64 over the MIME or the program alphabet, which differ only in
 * the digits 62 and 63; the other digits come from kBase64Alphabet and Base64DigitValue. Each
 * group of up to three bytes is packed into the top of a 24-bit value and cut into four 6-bit
 * digits, and decoding reverses this group by group.
 */
#include "foundation/mime_base64.h"

#include <algorithm>
#include <cstdint>

#include "foundation/base64.h"

namespace kx::foundation {
namespace {

constexpr char kPad = '=';

// The two digits where the alphabets differ; the first 62 are those of kBase64Alphabet.
struct HighDigits {
  char d62;
  char d63;
};

HighDigits HighDigitsOf(MimeBase64Alphabet alphabet) {
  return alphabet == MimeBase64Alphabet::kMime ? HighDigits{'+', '/'} : HighDigits{'(', ')'};
}

char DigitFor(std::uint32_t value, HighDigits high) {
  if (value == 62) return high.d62;
  if (value == 63) return high.d63;
  return kBase64Alphabet[value];
}

int ValueOf(char digit, HighDigits high) {
  if (digit == high.d62) return 62;
  if (digit == high.d63) return 63;
  const int value = Base64DigitValue(digit);
  // Any value of 62 or above from the shared reader is refused, so only this alphabet's own high
  // digits give 62 and 63.
  return value < 62 ? value : -1;
}

}  // namespace

std::string MimeBase64Encode(std::string_view bytes, MimeBase64Alphabet alphabet) {
  const HighDigits high = HighDigitsOf(alphabet);
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t inGroup = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < inGroup; ++j) {
      // The first byte fills bits 16..23 and the following bytes sit below it.
      v |= std::uint32_t{static_cast<unsigned char>(bytes[i + j])} << (16 - 8 * j);
    }
    for (std::size_t j = 0; j < 4; ++j) {
      // A group of n bytes needs n + 1 digits: one byte of 8 bits takes two 6-bit digits, then
      // "==" pads the group to four.
      text += j <= inGroup ? DigitFor((v >> (18 - 6 * j)) & 63, high) : kPad;
    }
  }
  return text;
}

std::optional<std::string> MimeBase64Decode(std::string_view text, MimeBase64Alphabet alphabet) {
  // An empty text passes this check and decodes to no bytes.
  if (text.size() % 4 != 0) return std::nullopt;
  const HighDigits high = HighDigitsOf(alphabet);
  std::size_t padding = 0;
  // At most two trailing "=" count as padding, and only at the very end, so padding can close only
  // the last group.
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == kPad) {
    ++padding;
  }
  const std::string_view digits = text.substr(0, text.size() - padding);
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < digits.size(); i += 4) {
    const std::size_t inGroup = std::min<std::size_t>(4, digits.size() - i);
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < inGroup; ++j) {
      const int value = ValueOf(digits[i + j], high);
      if (value < 0) return std::nullopt;
      v |= std::uint32_t(value) << (18 - 6 * j);
    }
    const std::size_t byteCount = inGroup - 1;  // 4 digits: 3 bytes, 3: 2, 2: 1
    // With two digits v holds bits 12..23 and the one byte takes bits 16..23, so the mask 0xFFFF
    // catches bits 12..15 of the second digit; a full group gives a mask of 0.
    if ((v & (0xFFFFFFu >> (8 * byteCount))) != 0) return std::nullopt;  // leftover bits
    for (std::size_t j = 0; j < byteCount; ++j) {
      bytes += static_cast<char>((v >> (16 - 8 * j)) & 0xFF);
    }
  }
  return bytes;
}

}  // namespace kx::foundation
