/*
 * Builds each log line in two steps: first the column rule, then the optional time prefix and
 * "\r\n". The time test therefore sees the text after markers have been replaced.
 */
#include "log/log_line.h"

#include <cstdio>

#include "foundation/text_trim.h"

namespace kx::log {
namespace {

constexpr std::string_view kMarker = "<tab>";

std::string TimeOfDay(const platform::DateTimeParts& t) {
  char text[32];
  // For example, 9:05:03 and 7 ms give "09:05:03.007; ".
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d; ", t.hour, t.minute, t.second,
                t.millisecond);
  return text;
}

}  // namespace

std::string ApplyColumnMarker(std::string_view text) {
  const std::size_t marker = text.find(kMarker);
  if (marker == std::string_view::npos) return std::string(text);

  std::string line(text.substr(0, marker));
  // For example, "abc<tab>x" gives "abc", then 31 blanks, then "x". A first part of 40 characters
  // is followed by just one blank.
  if (line.size() < kLogColumn) {
    line.resize(kLogColumn, ' ');
  } else {
    line += ' ';
  }
  std::string rest(text.substr(marker + kMarker.size()));
  if (const std::size_t next = rest.find(kMarker); next != std::string::npos) {
    rest.replace(next, kMarker.size(), " ");
  }
  return line + rest;
}

std::string FormatLogLine(std::string_view text,
                          const std::optional<platform::DateTimeParts>& time) {
  std::string body = ApplyColumnMarker(text);
  std::string line;
  // A line that is only "<tab>" becomes 34 blanks. These trim to empty, so the line gets no time
  // but keeps its padding.
  if (time && !foundation::TrimBlanks(body).empty()) line = TimeOfDay(*time);
  line += body;
  line += "\r\n";
  return line;
}

}  // namespace kx::log
