/*
 * Formats a date-time value decoded by platform::DecodeDateTime into fixed-width day, month, year
 * and time fields, or gives the empty text when decoding fails.
 */
#include "sysutil/date_time_text.h"

#include <cstdio>
#include <optional>

#include "platform/date_time.h"

namespace kx::sysutil {

std::string DateTimeText(double date_time) {
  const std::optional<platform::DateTimeParts> parts = platform::DecodeDateTime(date_time);
  if (!parts) return {};
  // The 19-character result and its terminator fit easily.
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", parts->day, parts->month,
                parts->year, parts->hour, parts->minute, parts->second);
  return text;
}

}  // namespace kx::sysutil
