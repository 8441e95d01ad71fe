#pragma once
// The ink of the sheet's glyph font: seven rows per character, '#' for ink.

#include <array>
#include <string_view>

namespace kx::tools {

using GlyphPattern = std::array<std::string_view, 7>;

// The pattern of a glyph character; the blank for anything else.
const GlyphPattern& GlyphPatternFor(char glyph);

}  // namespace kx::tools
