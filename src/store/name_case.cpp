#include "store/name_case.h"

#include <cstdint>

namespace kx::store {
namespace {

// UTF-8 lead bytes of U+00C0..U+00FF and U+0140..U+017F. Continuation bytes never take these
// values, so a scan that handles pairs starting with them never splits a character.
constexpr std::uint8_t kLatin1Lead = 0xC3;
constexpr std::uint8_t kLatinExtendedLead = 0xC5;

}  // namespace

std::string UpperCaseName(std::string_view utf8) {
  std::string out(utf8);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(out[i]);
    if (b >= 'a' && b <= 'z') {
      out[i] = static_cast<char>(b - ('a' - 'A'));
      continue;
    }
    if ((b != kLatin1Lead && b != kLatinExtendedLead) || i + 1 >= out.size()) continue;
    const auto second = static_cast<std::uint8_t>(out[i + 1]);
    if (b == kLatin1Lead && second >= 0xA0 && second <= 0xBE && second != 0xB7) {
      out[i + 1] = static_cast<char>(second - 0x20);  // à..þ except ÷
    } else if (b == kLatin1Lead && second == 0xBF) {
      out[i] = static_cast<char>(kLatinExtendedLead);  // ÿ U+00FF -> Ÿ U+0178
      out[i + 1] = static_cast<char>(0xB8);
    } else if (b == kLatinExtendedLead && (second == 0x93 || second == 0xA1 || second == 0xBE)) {
      out[i + 1] = static_cast<char>(second - 1);  // œ š ž -> Œ Š Ž
    }
    ++i;
  }
  return out;
}

}  // namespace kx::store
