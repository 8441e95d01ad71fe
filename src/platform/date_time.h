#pragma once
// Date-time values as the program stores, sends and shows them: a double counting days since
// 1899-12-30 00:00, with the time of day as the fraction (0.5 is noon). Examples: 0.0 is
// 1899-12-30 00:00, 2.0 is 1900-01-01 00:00, 36526.5 is 2000-01-01 12:00.
//
// Days before 1899-12-30 are negative, and the fraction still counts forward from midnight of
// that day: -1.25 is 1899-12-29 06:00 (day -1, a quarter of a day later). A value between -1 and
// 0 therefore names a time on 1899-12-30, the same as its positive counterpart.
//
// Values carry no time zone; the program fills them with local time. Dates run from 0001-01-01
// to 9999-12-31 in the proleptic Gregorian calendar, and times resolve to the millisecond.

#include <cstdint>
#include <optional>

namespace kx::platform {

struct DateTimeParts {
  int year = 1899;      // 1 to 9999
  int month = 12;       // 1 to 12
  int day = 30;         // 1 to the length of the month
  int hour = 0;         // 0 to 23
  int minute = 0;       // 0 to 59
  int second = 0;       // 0 to 59
  int millisecond = 0;  // 0 to 999

  bool operator==(const DateTimeParts&) const = default;
};

// The value for the given parts, or nothing when a part is out of its range or the day does not
// exist in that month (1900-02-29).
std::optional<double> EncodeDateTime(const DateTimeParts& parts);

// The parts of a value, rounded to the nearest millisecond, or nothing when the value is not a
// finite number or lies outside the years 1 to 9999.
std::optional<DateTimeParts> DecodeDateTime(double value);

// The value of a moment given in milliseconds since 1970-01-01 00:00 UTC, in the process's local
// time zone (the one the C library loaded; call tzset() after changing TZ). A leap second counts
// as second 59. Nothing when the moment falls outside the years 1 to 9999.
std::optional<double> LocalDateTimeFromUnixMs(std::int64_t unix_ms);

}  // namespace kx::platform
