#pragma once
// Trimming as the program's texts need it: blanks and control characters (every byte up to
// 0x20) go from both ends. Bytes above 0x7F are never removed, so UTF-8 and Windows-1252
// texts both trim safely.

#include <string_view>

namespace kx::foundation {

std::string_view TrimBlanks(std::string_view text);

}  // namespace kx::foundation
