/*
 * Maps text onto the sheet's glyph font: each UTF-8 character becomes one glyph, and its x offset
 * is the running sum of the earlier glyph widths plus a 2-pixel gap after each.
 */
#include "uikit/glyph_font.h"

namespace kx::uikit {

char GlyphFor(std::string_view character) {
  if (character.size() != 1) return ' ';
  char c = character.front();
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return kGlyphCharacters.find(c) == std::string_view::npos ? ' ' : c;
}

std::vector<int> GlyphOffsets(std::string_view text, const std::function<int(char)>& glyph_width) {
  std::vector<int> offsets;
  int x = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // One UTF-8 character: a lead byte and its continuation bytes.
    std::size_t end = i + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    offsets.push_back(x);
    // With glyphs 5 and 6 pixels wide, "Ab" gives offsets 0 and 7.
    x += glyph_width(GlyphFor(text.substr(i, end - i))) + 2;
    i = end;
  }
  return offsets;
}

}  // namespace kx::uikit
