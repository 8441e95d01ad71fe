/*
 * Converts numbers to and from Base64 text by walking their bits six at a time, least significant
 * first, so both directions share one bit order.
 */
#include "foundation/ec_number_text.h"

#include <array>
#include <cstdint>
#include <span>

#include "foundation/base64.h"

namespace kx::foundation::ec {
namespace {

constexpr std::size_t kUnitBits = 16;
constexpr std::size_t kDigitBits = 6;

}  // namespace

std::string NumberText(const VLong& number) {
  const std::size_t bits = kUnitBits * number.Count();
  std::string text;
  // This is bits divided by six, rounded up; for 17 units, 272 bits give 46 digits.
  text.reserve((bits + kDigitBits - 1) / kDigitBits);
  for (std::size_t first = 0; first < bits; first += kDigitBits) {
    unsigned value = 0;
    // Bit reads 0 past the count, which supplies the zero fill of the last digit.
    for (std::size_t j = 0; j < kDigitBits; ++j) value |= number.Bit(first + j) << j;
    text += kBase64Alphabet[value];
  }
  return text;
}

std::optional<VLong> ReadNumberText(std::string_view text) {
  // The text's bits divided by 16, rounded down: 46 digits give 276 bits, so 17 units and four
  // dropped bits.
  const std::size_t count = kDigitBits * text.size() / kUnitBits;
  // 47 digits give 17 units and pass; 48 give 18 and are refused before any unit is written.
  if (count > kMaxNumberUnits) return std::nullopt;
  std::array<std::uint16_t, kMaxNumberUnits> units{};
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int value = Base64DigitValue(text[i]);
    if (value < 0) return std::nullopt;
    for (std::size_t j = 0; j < kDigitBits; ++j) {
      const std::size_t bit = kDigitBits * i + j;
      if (bit >= kUnitBits * count) break;  // fill bits of the last digit
      const unsigned b = (static_cast<unsigned>(value) >> j) & 1u;
      units[bit / kUnitBits] =
          static_cast<std::uint16_t>(units[bit / kUnitBits] | (b << (bit % kUnitBits)));
    }
  }
  return VLong::FromUnits(std::span<const std::uint16_t>(units.data(), count));
}

}  // namespace kx::foundation::ec
