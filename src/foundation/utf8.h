#pragma once
// UTF-8 decoding and encoding of single characters, for the code that works on characters
// rather than bytes (Windows-1252 conversion, wildcard filters).

#include <cstddef>
#include <string>
#include <string_view>

namespace kx::foundation {

// Decodes the sequence at text[i] (i < text.size()) into cp and returns its length, or 0
// when it is malformed: truncated, overlong, a surrogate or past U+10FFFF.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp);

// Appends the UTF-8 form of a code point up to U+10FFFF.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace kx::foundation
