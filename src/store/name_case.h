#pragma once
// Key and value names compare without regard to case, as registry names do, but keep the case
// they were written with. The envelope key text is built from the upper-case form as well.

#include <string>
#include <string_view>

namespace kx::store {

// The upper-case form of a UTF-8 name: the letters a-z and the other lower-case letters of
// Windows-1252 (à to þ except ÷, š, œ, ž, ÿ) become their capitals; every other byte, including
// those of malformed sequences, is kept. Two names are the same name when these forms are equal.
std::string UpperCaseName(std::string_view utf8);

}  // namespace kx::store
