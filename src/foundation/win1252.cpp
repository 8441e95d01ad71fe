/*
 * Converts between UTF-8 and Windows-1252 one character at a time: bytes below 0x80 and from 0xA0
 * up equal their code point, and only 0x80..0x9F go through the 32-entry table.
 */
#include "foundation/win1252.h"

#include <array>
#include <cstdint>

#include "foundation/utf8.h"

namespace kx::foundation {
namespace {

// Code points of the bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Reverse lookup by linear search: table index i gives byte 0x80 + i, so the code point at index 3
// gives 0x83; a code point neither in range nor in the table gives '?'.
char ByteFor(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

std::string Utf8ToWin1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp;
    const std::size_t len = DecodeUtf8(utf8, i, cp);
    // A malformed sequence costs one '?' per byte, because decoding resumes at the next byte: E2
    // 82 at the end gives two '?'.
    if (len == 0) {
      out += '?';
      ++i;
    } else {
      out += ByteFor(cp);
      i += len;
    }
  }
  return out;
}

std::string Win1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    // Every byte yields one code point, so each input byte becomes one to three output bytes.
    AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t{b});
  }
  return out;
}

}  // namespace kx::foundation
