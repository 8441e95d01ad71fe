#pragma once
// The sheet's small glyph font: images for " ", "#", "'", "*", ",", "-", ".", "/", "0".."9", "<",
// ">", "A".."Z", "\" and "^". A character is upper-cased first; any other character (an "ä", a
// second character) is drawn as the blank. Text is drawn glyph by glyph, each glyph its own width
// plus 2 pixels after the previous one.

#include <functional>
#include <string_view>
#include <vector>

namespace kx::uikit {

inline constexpr std::string_view kGlyphCharacters =
    " #'*,-./0123456789<>ABCDEFGHIJKLMNOPQRSTUVWXYZ\\^";

// The glyph that draws one character, given as its UTF-8 text.
char GlyphFor(std::string_view character);

// The x offset of each character of text (UTF-8) from the text's start, given each glyph's width.
std::vector<int> GlyphOffsets(std::string_view text, const std::function<int(char)>& glyph_width);

}  // namespace kx::uikit
