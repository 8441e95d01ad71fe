/*
 * Checks the version text and caption built from four version numbers, and DateTimeText's
 * day.month.year form of an encoded date and time.
 */
#include "sysutil/program_version.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/date_time.h"
#include "sysutil/date_time_text.h"

namespace kx::sysutil {
namespace {

TEST(ProgramVersion, TextAndCaptionShapes) {
  EXPECT_EQ(VersionText({4, 1, 0, 1019}), "4.1.0.1019");
  struct Case {
    const char* prefix;
    VersionNumbers version;
    const char* caption;
  };
  for (const Case& c : {
           // The caption trims the prefix and appends a letter for a non-zero third number, then
           // the fourth as Build. The letter wraps every 26, so 26 gives the character before a
           // and 27 gives a again.
           Case{"", {4, 1, 0, 1019}, "4.1 Build 1019"},
           {"Version", {4, 1, 2, 1019}, "Version 4.1b Build 1019"},
           {"  Version \t", {4, 1, 1, 7}, "Version 4.1a Build 7"},
           {"   ", {4, 1, 25, 7}, "4.1y Build 7"},
           {"", {4, 1, 26, 7}, "4.1` Build 7"},
           {"", {4, 1, 27, 7}, "4.1a Build 7"},
       }) {
    EXPECT_EQ(VersionCaption(c.prefix, c.version), c.caption) << c.caption;
  }
}

TEST(DateTimeText, WritesTwoDigitFieldsAndTheFullYear) {
  const auto at = [](platform::DateTimeParts parts) {
    return DateTimeText(*platform::EncodeDateTime(parts));
  };
  EXPECT_EQ(at({2009, 3, 5, 7, 4, 9}), "05.03.2009 07:04:09");
  EXPECT_EQ(at({2009, 12, 31, 23, 59, 59, 999}), "31.12.2009 23:59:59");  // not rounded up
  EXPECT_EQ(at({1, 1, 1}), "01.01.0001 00:00:00");
  // Values that do not decode to a date, here NaN and 1e9, give empty text.
  EXPECT_EQ(DateTimeText(std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_EQ(DateTimeText(1e9), "");
}

}  // namespace
}  // namespace kx::sysutil
