/*
 * Tests the <tab> column marker and the formatting of a single log line. ApplyColumnMarker pads
 * the text before a <tab> with spaces up to column 34, or puts one blank when the text already
 * reaches that column. FormatLogLine applies the marker, prefixes HH:MM:SS.mmm when a time is
 * given, and ends the line with CRLF.
 */
#include "log/log_line.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::log {
namespace {

struct ColumnCase {
  std::string text;
  std::string expected;
};

class ColumnMarkerTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnMarkerTest, FormatsTheColumn) {
  EXPECT_EQ(ApplyColumnMarker(GetParam().text), GetParam().expected);
}

const std::string k34(34, 'x');
const std::string k40(40, 'y');

INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnMarkerTest,
    ::testing::Values(ColumnCase{"no marker at all", "no marker at all"},
                      ColumnCase{"Login:<tab>berater1",
                                 "Login:" + std::string(28, ' ') + "berater1"},
                      ColumnCase{k34 + "<tab>value", k34 + " value"},  // exactly at the column
                      ColumnCase{k40 + "<tab>value", k40 + " value"},  // past it: one blank
                      ColumnCase{"<tab>", std::string(34, ' ')},       // nothing before
                      ColumnCase{"a<tab>b<tab>c<tab>d", "a" + std::string(33, ' ') + "b c<tab>d"},
                      ColumnCase{"a<ta>b", "a<ta>b"}));

TEST(FormatLogLineTest, PrefixesTheTimeOfDay) {
  // The fields run from year down to millisecond, as the expected text shows.
  const platform::DateTimeParts time{2024, 5, 6, 7, 8, 9, 45};
  // 45 milliseconds are padded to three digits, giving ".045".
  EXPECT_EQ(FormatLogLine("Start", time), "07:08:09.045; Start\r\n");
  EXPECT_EQ(FormatLogLine("Login:<tab>x", time),
            "07:08:09.045; Login:" + std::string(28, ' ') + "x\r\n");
}

TEST(FormatLogLineTest, BlankLinesAndLinesWithoutTimeCarryNone) {
  const platform::DateTimeParts time{2024, 12, 31, 23, 59, 59, 999};
  EXPECT_EQ(FormatLogLine("", time), "\r\n");
  // A line of only whitespace keeps its content but gets no time prefix. A line holding only a
  // marker expands to 34 spaces, also without time.
  EXPECT_EQ(FormatLogLine("  \t ", time), "  \t \r\n");
  EXPECT_EQ(FormatLogLine("<tab>", time), std::string(34, ' ') + "\r\n");
  EXPECT_EQ(FormatLogLine("Start", std::nullopt), "Start\r\n");
}

}  // namespace
}  // namespace kx::log
