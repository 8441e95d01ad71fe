#pragma once
// Reading the distribution's identification file, os-release(5): lines of KEY=VALUE where the value
// may be enclosed in double quotes (with "\" escaping the next character) or single quotes (taken
// literally). Blank lines and lines starting with "#" are comments.
//
// The file is outside input of the system; reading it is bounded by the text's length and never
// fails: a line that does not follow the form is skipped.

#include <optional>
#include <string>
#include <string_view>

#include "sysutil/system_facts.h"

namespace kx::sysutil {

// The value of the last line that assigns key, unquoted; nothing when no line assigns it.
std::optional<std::string> OsReleaseValue(std::string_view text, std::string_view key);

// The text of /etc/os-release, or of /usr/lib/os-release when the first is missing; nothing when
// both are.
std::optional<std::string> ReadOsRelease(const SystemFacts& facts);

}  // namespace kx::sysutil
