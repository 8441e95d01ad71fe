/*
 * Encodes and decodes the program's Base64 form on top of a group codec. Base64Encode runs
 * Base64EncodeGroups and appends a final digit for the last group's real byte count. Base64Decode
 * checks the length and that digit with CheckedByteCount before it decodes the other digits and
 * cuts off the fill bytes. Every digit read goes through kDigitValues, so a character outside the
 * alphabet throws rather than decoding.
 */
#include "foundation/base64.h"

#include <array>
#include <cstdint>

namespace kx::foundation {
namespace {

constexpr std::size_t kGroupBytes = 3;
constexpr std::size_t kGroupDigits = 4;

// Maps each of the 256 char values to its digit value. Every slot the alphabet does not fill keeps
// -1, which CheckedDigitValue turns into an exception.
constexpr std::array<std::int8_t, 256> kDigitValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (std::size_t i = 0; i < kBase64Alphabet.size(); ++i) {
    values[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<std::int8_t>(i);
  }
  return values;
}();

[[noreturn]] void ThrowInvalidDigit() { throw EBase64Exception("Ungültiges Base64-Zeichen"); }

int CheckedDigitValue(char digit) {
  const int value = Base64DigitValue(digit);
  if (value < 0) ThrowInvalidDigit();
  return value;
}

// The byte count a text with a final digit holds; throws for a malformed length or final digit.
std::size_t CheckedByteCount(std::string_view text) {
  if (text.size() % kGroupDigits != 1) {
    throw EBase64Exception("Unmoegliche Base64-Stringlaenge");
  }
  const char last = text.back();
  const std::size_t groups = text.size() / kGroupDigits;
  // Example: 2 bytes encode to 4 digits plus "C". That 5-character text gives groups = 1,
  // inLastGroup = 2 and 3*1 + 2 - 3 = 2 bytes. A lone "D" gives 0 bytes, while a lone "B" or "C"
  // would go below zero, which the check below rejects.
  const std::size_t inLastGroup = (last >= 'B' && last <= 'D') ? std::size_t(last - 'A') : 0;
  if (inLastGroup == 0 || (groups == 0 && inLastGroup < kGroupBytes)) {
    throw EBase64Exception("Unmoegliches Base64-Abschlusszeichen");
  }
  return kGroupBytes * groups + inLastGroup - kGroupBytes;
}

std::string DecodeCounted(std::string_view text, std::size_t byteCount) {
  // Decodes every digit but the final one, at 3 bytes per group; the resize drops the fill bytes
  // of a short last group.
  std::string bytes = Base64DecodeGroups(text.substr(0, text.size() - 1));
  bytes.resize(byteCount);
  return bytes;
}

}  // namespace

int Base64DigitValue(char digit) { return kDigitValues[static_cast<unsigned char>(digit)]; }

std::string Base64EncodeGroups(std::string_view bytes) {
  std::string digits;
  digits.reserve((bytes.size() + kGroupBytes - 1) / kGroupBytes * kGroupDigits);
  for (std::size_t i = 0; i < bytes.size(); i += kGroupBytes) {
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < kGroupBytes && i + j < bytes.size(); ++j) {
      v |= std::uint32_t{static_cast<unsigned char>(bytes[i + j])} << (8 * j);
    }
    for (std::size_t j = 0; j < kGroupDigits; ++j, v >>= 6) digits += kBase64Alphabet[v & 63];
  }
  return digits;
}

std::string Base64DecodeGroups(std::string_view digits) {
  if (digits.size() % kGroupDigits != 0) {
    throw EBase64Exception("Unmoegliche Base64-Stringlaenge");
  }
  std::string bytes;
  bytes.reserve(digits.size() / kGroupDigits * kGroupBytes);
  for (std::size_t i = 0; i < digits.size(); i += kGroupDigits) {
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < kGroupDigits; ++j) {
      v |= std::uint32_t(CheckedDigitValue(digits[i + j])) << (6 * j);
    }
    for (std::size_t j = 0; j < kGroupBytes; ++j, v >>= 8) bytes += static_cast<char>(v & 0xFF);
  }
  return bytes;
}

std::string Base64Encode(std::string_view bytes) {
  std::string text = Base64EncodeGroups(bytes);
  // (n + 2) mod 3 + 1 picks the final digit: n = 1 gives "B", n = 2 gives "C", and n = 0 or 3
  // gives "D".
  text += kBase64Alphabet[(bytes.size() + 2) % kGroupBytes + 1];
  return text;
}

std::string Base64Decode(std::string_view text) {
  return DecodeCounted(text, CheckedByteCount(text));
}

std::string Base64Decode(std::string_view text, std::size_t expectedLength) {
  if (CheckedByteCount(text) != expectedLength) throw EBase64Exception("Falsche Pufferlaenge");
  return DecodeCounted(text, expectedLength);
}

std::string Base64Xor(std::string_view a, std::string_view b) {
  std::string out(a);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Every digit of a is checked, including those past b's end, which are then kept unchanged.
    const int value = CheckedDigitValue(a[i]);
    if (i < b.size()) out[i] = kBase64Alphabet[value ^ CheckedDigitValue(b[i])];
  }
  return out;
}

}  // namespace kx::foundation
