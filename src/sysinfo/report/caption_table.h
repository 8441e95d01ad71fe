#pragma once
// The captions of the system information report. Templates and reports carry caption keys
// between two dollar signs ("$cap_osn$"); the consultant's side shows the German caption for the
// key. Pure table work; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace kx::sysinfo {

// The caption for a key without its dollar signs ("cap_osn" -> "Betriebssystem"), compared
// regardless of ASCII case, or nothing for a key outside the table.
std::optional<std::string_view> CaptionForKey(std::string_view key);

// The text with its first caption key replaced: the text from the first "$" to the next "$" is
// the key; when the table knows it, every occurrence of it (with its dollar signs, in any case)
// becomes the caption. Any other text is returned unchanged.
std::string ReplaceCaptionKey(std::string_view text);

}  // namespace kx::sysinfo
