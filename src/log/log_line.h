#pragma once
// The form of one log line. The text arrives as Windows-1252 bytes, the form of the log file, so
// that one byte is one character and the column below counts characters.
//
// Column marker: the five characters "<tab>" mark a column. The part before the first marker is
// padded with blanks to kLogColumn characters, or followed by one blank when it already has
// kLogColumn characters or more; the part after the marker follows, with the first further marker
// in it (only the first) turned into one blank.
//
// Time: a line whose text (after the column rule, trimmed of blanks and control characters) is
// not empty starts with the local time of day as "hh:nn:ss.zzz; ". Empty lines carry no time.
// Every line ends with "\r\n".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace kx::log {

inline constexpr std::size_t kLogColumn = 34;

// The text with the column rule applied and nothing else.
std::string ApplyColumnMarker(std::string_view text);

// The whole line, "\r\n" included. time is the moment of the line, or nothing for a line
// written without time.
std::string FormatLogLine(std::string_view text,
                          const std::optional<platform::DateTimeParts>& time);

}  // namespace kx::log
