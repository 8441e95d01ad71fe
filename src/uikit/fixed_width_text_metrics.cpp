#include "uikit/fixed_width_text_metrics.h"

namespace kx::uikit {

TextExtent FixedWidthTextMetrics::Measure(std::string_view text, const TextFont& font) const {
  int characters = 0;
  for (const char byte : text) {
    // Continuation bytes (10xxxxxx) belong to the character before them.
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++characters;
  }
  const int glyph_width = font.points + (font.bold ? 1 : 0);
  return {characters * glyph_width, font.points + 4};
}

}  // namespace kx::uikit
