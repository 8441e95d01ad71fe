/*
 * Checks the conversion between calendar parts and a day count that is 0.0 at 1899-12-30 00:00,
 * with the time of day as the fraction, for years 1 to 9999. It also checks the local-time
 * conversion of Unix milliseconds. Encode returns no value for invalid parts, and Decode returns
 * none for non-finite or out-of-range values. Decoding rounds to the nearest millisecond. The
 * local tests set TZ to POSIX zone strings and restore the previous zone in TearDown.
 */
#include "platform/date_time.h"

#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace kx::platform {

// Lets gtest print the parts as year-month-day hour:minute:second.millisecond in failure messages;
// it sits in the type's namespace so argument-dependent lookup finds it.
void PrintTo(const DateTimeParts& p, std::ostream* out) {
  *out << p.year << '-' << p.month << '-' << p.day << ' ' << p.hour << ':' << p.minute << ':'
       << p.second << '.' << p.millisecond;
}

namespace {

TEST(DateTime, KnownValuesEncodeAndDecode) {
  struct Case {
    DateTimeParts parts;
    double value;
  };
  for (const Case& c : {
           Case{{1899, 12, 30}, 0.0},
           {{1900, 1, 1}, 2.0},
           {{2000, 1, 1, 12}, 36526.5},
           {{1970, 1, 1}, 25569.0},
           {{2000, 2, 29, 18}, 36585.75},  // leap day of a century leap year
           {{1899, 12, 29, 6}, -1.25},     // before the epoch: fraction counts forward
           {{1899, 12, 29}, -1.0},
           {{1, 1, 1}, -693593.0},  // first representable day
           {{9999, 12, 31, 23, 59, 59, 999}, 2958465.0 + 86'399'999.0 / 86'400'000.0},
       }) {
    // Each case is checked in both directions. 1900-01-01 is day 2 because 1899-12-30 is day 0,
    // and 2000-01-01 12:00 is day 36526 plus 0.5.
    EXPECT_EQ(EncodeDateTime(c.parts), c.value) << ::testing::PrintToString(c.parts);
    EXPECT_EQ(DecodeDateTime(c.value), c.parts) << c.value;
  }
}

TEST(DateTime, RoundTripsEveryMillisecondPositionAcrossTheRange) {
  const DateTimeParts times[] = {{0, 0, 0, 0, 0, 0, 0},
                                 {0, 0, 0, 0, 0, 0, 1},
                                 {0, 0, 0, 12, 0, 0, 0},
                                 {0, 0, 0, 23, 59, 59, 999},
                                 {0, 0, 0, 7, 33, 1, 501}};
  // Every 997th day from 0001-01-01 to past 9999, so all month lengths and both signs occur.
  for (double day = -693593.0; day <= 2958465.0; day += 997.0) {
    const std::optional<DateTimeParts> date = DecodeDateTime(day);
    ASSERT_TRUE(date) << day;
    // The times cover midnight, one millisecond after it, noon and the last millisecond of the
    // day, so a rounding error at either end of the fraction would show.
    for (DateTimeParts parts : times) {
      parts.year = date->year;
      parts.month = date->month;
      parts.day = date->day;
      const std::optional<double> value = EncodeDateTime(parts);
      ASSERT_TRUE(value) << ::testing::PrintToString(parts);
      EXPECT_EQ(DecodeDateTime(*value), parts) << *value;
    }
  }
}

TEST(DateTime, DecodeRoundsToTheMillisecondAndCarriesIntoTheNextDay) {
  const double almost_one = std::nextafter(1.0, 0.0);
  // The largest double below 1.0 lies far less than half a millisecond before day 1, so it rounds
  // up to 1899-12-31 00:00 rather than 23:59:59.999.
  EXPECT_EQ(DecodeDateTime(almost_one), (DateTimeParts{1899, 12, 31}));
  // Day -1 (1899-12-29) a hair before midnight rounds to 1899-12-30 00:00.
  EXPECT_EQ(DecodeDateTime(-2.0 + 1e-10), (DateTimeParts{1899, 12, 30}));
  // 0.4 ms past noon rounds down and 0.6 ms rounds up, so decoding rounds to the nearest
  // millisecond instead of truncating.
  EXPECT_EQ(DecodeDateTime(0.5 + 0.4 / 86'400'000.0), (DateTimeParts{1899, 12, 30, 12}));
  EXPECT_EQ(DecodeDateTime(0.5 + 0.6 / 86'400'000.0), (DateTimeParts{1899, 12, 30, 12, 0, 0, 1}));
}

TEST(DateTime, RejectsPartsOutOfRangeAndDaysTheMonthLacks) {
  for (const DateTimeParts& parts : {
           DateTimeParts{0, 1, 1},
           {10000, 1, 1},
           {2001, 0, 1},
           {2001, 13, 1},
           {2001, 1, 0},
           {2001, 4, 31},
           {2001, 2, 29},
           {1900, 2, 29},  // a century that is not a leap year
           {2001, 1, 1, -1},
           {2001, 1, 1, 24},
           {2001, 1, 1, 0, 60},
           {2001, 1, 1, 0, 0, 60},
           {2001, 1, 1, 0, 0, 0, 1000},
           {2001, 1, 1, 0, 0, 0, -1},
       }) {
    EXPECT_EQ(EncodeDateTime(parts), std::nullopt) << ::testing::PrintToString(parts);
  }
}

TEST(DateTime, DecodeRejectsNonFiniteAndOutOfRangeValues) {
  // -693594.0 is one day before 0001-01-01 and 2958466.0 is the day after 9999-12-31, the two
  // representable ends checked above.
  for (const double value :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e300,
        -693594.0, 2958466.0, 1e18}) {
    EXPECT_EQ(DecodeDateTime(value), std::nullopt) << value;
  }
}

// Sets TZ for one test and restores the process's zone afterwards. POSIX zone strings need no
// zone files: "UTC0" is UTC, "XST-2" is two hours east of it.
class LocalDateTimeTest : public ::testing::Test {
 protected:
  void SetZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Captured when the fixture is built, before any test calls SetZone, so TearDown can put back
  // the process's own zone; nullopt means TZ was unset and is removed again.
  std::optional<std::string> saved_ =
      getenv("TZ") != nullptr ? std::optional<std::string>(getenv("TZ")) : std::nullopt;
};

TEST_F(LocalDateTimeTest, ConvertsUnixTimeInTheLocalZone) {
  struct Case {
    const char* zone;
    std::int64_t unix_ms;
    DateTimeParts local;
  };
  for (const Case& c : {
           Case{"UTC0", 0, {1970, 1, 1}},
           {"UTC0", 86'400'000 + 43'200'000 + 1, {1970, 1, 2, 12, 0, 0, 1}},
           {"UTC0", -1, {1969, 12, 31, 23, 59, 59, 999}},  // floor, not truncation
           {"UTC0", 946'684'800'000, {2000, 1, 1}},
           {"XST-2", 0, {1970, 1, 1, 2}},
           {"XST+5", 0, {1969, 12, 31, 19}},
       }) {
    // In POSIX zone strings the offset's sign is reversed: XST-2 is two hours ahead of UTC and
    // XST+5 five hours behind, so Unix time 0 reads 1969-12-31 19:00 there.
    SetZone(c.zone);
    const std::optional<double> value = LocalDateTimeFromUnixMs(c.unix_ms);
    ASSERT_TRUE(value) << c.zone << " " << c.unix_ms;
    EXPECT_EQ(DecodeDateTime(*value), c.local) << c.zone << " " << c.unix_ms;
  }
}

TEST_F(LocalDateTimeTest, RejectsMomentsOutsideTheYearRange) {
  SetZone("UTC0");
  constexpr std::int64_t kMsPerDay = 86'400'000;
  EXPECT_EQ(LocalDateTimeFromUnixMs(2'932'897 * kMsPerDay), std::nullopt);  // 10000-01-01
  EXPECT_EQ(LocalDateTimeFromUnixMs(-719'163 * kMsPerDay), std::nullopt);   // 0000-12-31
  EXPECT_EQ(LocalDateTimeFromUnixMs(std::numeric_limits<std::int64_t>::max()), std::nullopt);
}

}  // namespace
}  // namespace kx::platform
