#pragma once
// The date-time text of reports and session records.

#include <string>

namespace kx::sysutil {

// "DD.MM.YYYY hh:mm:ss" for a date-time value (platform/date_time.h): day, month, hours, minutes
// and seconds with two digits, the year with four. Milliseconds are dropped, not rounded. Empty
// when the value is not a date-time (not finite, or outside the years 1 to 9999).
std::string DateTimeText(double date_time);

}  // namespace kx::sysutil
