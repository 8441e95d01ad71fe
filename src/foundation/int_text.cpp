/*
 * Parses 32-bit integers from text, either decimal or $-prefixed hexadecimal, with optional
 * leading blanks and sign, and formats integers as decimal; StrToInt wraps the parser with an
 * exception.
 */
#include "foundation/int_text.h"

#include "foundation/hex_text.h"
#include "foundation/parse_errors.h"

namespace kx::foundation {
namespace {

std::optional<std::uint32_t> ReadHex(std::string_view digits) {
  // Eight digits is 32 bits, so the shift never loses bits.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int d = HexDigitValue(c);
    if (d < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(d);
  }
  return value;
}

// Magnitude up to 2^31, enough for INT32_MIN.
std::optional<std::uint32_t> ReadDecimal(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // The check runs after each digit, so the 64-bit value never exceeds 2^31 * 10 + 9.
    if (value > 0x80000000ull) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::string_view rest = text.substr(i);

  if (!rest.empty() && rest.front() == '$') {
    const auto bits = ReadHex(rest.substr(1));
    if (!bits) return std::nullopt;
    // Hex is read as a bit pattern: $FFFFFFFF gives -1, with no range error.
    const auto value = static_cast<std::int32_t>(*bits);
    // Negating INT32_MIN keeps it; do it in unsigned arithmetic to stay defined.
    return negative ? static_cast<std::int32_t>(0u - *bits) : value;
  }
  const auto magnitude = ReadDecimal(rest);
  if (!magnitude) return std::nullopt;
  // 2^31 fits here as INT32_MIN, so a negative sign allows one more magnitude than a positive one.
  if (negative) return static_cast<std::int32_t>(-static_cast<std::int64_t>(*magnitude));
  if (*magnitude > 0x7FFFFFFFu) return std::nullopt;
  return static_cast<std::int32_t>(*magnitude);
}

std::int32_t StrToInt(std::string_view text) {
  if (const auto value = TryStrToInt(text)) return *value;
  // Only the start of the text goes into the message: it may be long outside input.
  constexpr std::size_t kShown = 40;
  const std::string shown(text.substr(0, kShown));
  throw EConvertError("'" + shown + (text.size() > kShown ? "...'" : "'") +
                      " is not a valid integer value");
}

// std::to_string gives plain decimal with a leading minus for negatives, which TryStrToInt reads
// back within 32 bits.
std::string IntToStr(std::int64_t value) { return std::to_string(value); }

}  // namespace kx::foundation
