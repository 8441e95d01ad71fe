#pragma once
// The text form shared by the text-valued maps: the entry count in decimal, then for each
// entry ";" key ":" value, every part quoted for the separator set ":;". Both separators
// are accepted anywhere when reading.

#include <functional>
#include <string>
#include <string_view>

namespace kx::foundation {

// Calls take(key, value) for every pair in order. An empty text has no pairs. Throws
// EParseException for a count that is not a non-negative number, a missing pair, broken
// quoting or text left after the last pair; pairs already taken stay taken, so callers
// build into a fresh map.
void ReadMapText(std::string_view text,
                 const std::function<void(std::string&& key, std::string&& value)>& take);

// Appends ";" key ":" value, quoted, to a text that starts with the count.
void AppendMapPair(std::string& out, std::string_view key, std::string_view value);

}  // namespace kx::foundation
