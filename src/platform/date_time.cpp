/*
 * Converts between the day-count double described in the header and calendar parts, using
 * std::chrono's civil calendar counted from kEpoch. EncodeDateTime checks each part, counts days
 * from 1899-12-30, and adds or subtracts the time of day as a fraction. DecodeDateTime reverses
 * this and rounds to the millisecond. LocalDateTimeFromUnixMs goes through localtime_r to parts
 * and then to EncodeDateTime, so all three functions keep the years 1 to 9999.
 */
#include "platform/date_time.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kx::platform {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr sys_days kEpoch = sys_days{std::chrono::year{1899} / 12 / 30};
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

std::optional<double> EncodeDateTime(const DateTimeParts& parts) {
  if (!InRange(parts.year, kFirstYear, kLastYear) || !InRange(parts.month, 1, 12) ||
      !InRange(parts.day, 1, 31) || !InRange(parts.hour, 0, 23) || !InRange(parts.minute, 0, 59) ||
      !InRange(parts.second, 0, 59) || !InRange(parts.millisecond, 0, 999)) {
    return std::nullopt;
  }
  const year_month_day date{std::chrono::year{parts.year},
                            std::chrono::month{static_cast<unsigned>(parts.month)},
                            std::chrono::day{static_cast<unsigned>(parts.day)}};
  if (!date.ok()) return std::nullopt;  // a day the month does not have
  const auto day_number = static_cast<double>((sys_days{date} - kEpoch).count());
  const std::int64_t ms_of_day =
      ((parts.hour * 60LL + parts.minute) * 60 + parts.second) * 1000 + parts.millisecond;
  const double fraction = static_cast<double>(ms_of_day) / kMsPerDay;
  // For negative days the fraction is subtracted, so the magnitude grows. Day -1 at 06:00 gives -1
  // - 0.25 = -1.25, and decoding reads it back as day -1 plus 0.25.
  return day_number < 0 ? day_number - fraction : day_number + fraction;
}

std::optional<DateTimeParts> DecodeDateTime(double value) {
  // One day of slack on either side keeps the integer conversion safe; the year check below
  // gives the exact limits.
  constexpr double kLowest = -693'594.0;    // 0000-12-31
  constexpr double kHighest = 2'958'466.0;  // 10000-01-01
  if (!std::isfinite(value) || value <= kLowest || value >= kHighest) return std::nullopt;

  // trunc rounds toward zero, so -1.25 gives day -1 with fraction 0.25; floor would give -2.
  const double whole = std::trunc(value);
  auto day_number = static_cast<std::int64_t>(whole);
  // A value just short of midnight, such as 0.9999999999, rounds to 86,400,000 ms and is moved to
  // the next day below.
  auto ms_of_day = std::llround(std::fabs(value - whole) * kMsPerDay);
  if (ms_of_day == kMsPerDay) {  // rounded up to the next midnight
    ++day_number;
    ms_of_day = 0;
  }
  // The year is checked only after conversion, because the slack in the bounds above lets years 0
  // and 10000 through to here.
  const year_month_day date{kEpoch + days{day_number}};
  const int year = static_cast<int>(date.year());
  if (!InRange(year, kFirstYear, kLastYear)) return std::nullopt;

  DateTimeParts parts;
  parts.year = year;
  parts.month = static_cast<int>(static_cast<unsigned>(date.month()));
  parts.day = static_cast<int>(static_cast<unsigned>(date.day()));
  parts.millisecond = static_cast<int>(ms_of_day % 1000);
  parts.second = static_cast<int>(ms_of_day / 1000 % 60);
  parts.minute = static_cast<int>(ms_of_day / 60'000 % 60);
  parts.hour = static_cast<int>(ms_of_day / 3'600'000);
  return parts;
}

std::optional<double> LocalDateTimeFromUnixMs(std::int64_t unix_ms) {
  // Floor division, so that moments before 1970 keep a millisecond part from 0 to 999.
  std::int64_t seconds = unix_ms / 1000;
  // For example, -1500 first gives seconds -1 and ms -500, which becomes seconds -2 and ms 500.
  std::int64_t ms = unix_ms % 1000;
  if (ms < 0) {
    --seconds;
    ms += 1000;
  }
  const auto t = static_cast<time_t>(seconds);
  tm local{};
  // tm_year counts from 1900, so the year range is shifted by 1900 before comparing.
  if (localtime_r(&t, &local) == nullptr ||
      !InRange(local.tm_year, kFirstYear - 1900, kLastYear - 1900)) {
    return std::nullopt;
  }

  DateTimeParts parts;
  parts.year = local.tm_year + 1900;
  parts.month = local.tm_mon + 1;
  parts.day = local.tm_mday;
  parts.hour = local.tm_hour;
  parts.minute = local.tm_min;
  // EncodeDateTime would refuse second 60, which localtime_r can return.
  parts.second = std::min(local.tm_sec, 59);
  parts.millisecond = static_cast<int>(ms);
  return EncodeDateTime(parts);
}

}  // namespace kx::platform
