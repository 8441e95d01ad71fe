#pragma once
// The INI file beside the program as a configuration string.
//
// Every line that does not begin with "#" counts; the lines are joined with blanks and split
// into words at blanks and tabs, a double-quoted part (quotes included) staying whole with its
// blanks. One leading "-" or "/" is dropped from each word, and every word holding a ":" becomes
// an entry. So "-titl:"Mein Titel"" on a line gives the entry titl:"Mein Titel".
//
// The file text is UTF-8, like every text file a Linux administrator writes. Pure text work;
// any thread.

#include <optional>
#include <string>
#include <string_view>

namespace kx::config {

// The configuration string ("entry;entry;..."), or std::nullopt when the text holds an odd
// number of double quotes (the file then contributes nothing).
std::optional<std::string> IniConfigString(std::string_view file_text);

}  // namespace kx::config
