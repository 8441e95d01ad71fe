#pragma once
// Windows-1252 is the byte form of every text on the wire, in stored files and wherever
// text bytes are hashed or used as keys. Inside the program texts are UTF-8.

#include <string>
#include <string_view>

namespace kx::foundation {

// UTF-8 to Windows-1252. A character without a Windows-1252 byte, and every byte of a
// malformed UTF-8 sequence, becomes "?".
std::string Utf8ToWin1252(std::string_view utf8);

// Windows-1252 to UTF-8. Every byte maps; the five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same number, so
// the round trip keeps them.
std::string Win1252ToUtf8(std::string_view bytes);

}  // namespace kx::foundation
