/*
 * Drives SystemReportFeature the way a session does. GiveRecordHandlers fills a SessionFunctions
 * with a system_info handler, the test passes raw record bytes to its ReportReceived, and then it
 * checks the compartment model, the hint and the collected log lines. Calling GiveRecordHandlers
 * again starts a new session and clears the earlier report.
 */
#include "sysinfo/session/system_report_feature.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx::sysinfo {
namespace {

// Views the text's bytes without copying, so the text must outlive the span.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct FeatureUnderTest {
  // Declared before feature, so it already exists when the log callback first runs and is
  // destroyed after the feature.
  std::vector<std::string> log;
  SystemReportFeature feature{2, true, [this](std::string_view line) { log.emplace_back(line); }};
  session::connection::SessionFunctions functions;
  FeatureUnderTest() { feature.GiveRecordHandlers(functions); }
  void Receive(std::string_view text) { functions.system_info->ReportReceived(Bytes(text)); }
};

TEST(SystemReportFeature, TurnsTheReportRecordIntoPanels) {
  FeatureUnderTest f;
  ASSERT_NE(f.functions.system_info, nullptr);
  // The $cap_mem$ caption comes out as Speicher in the log line checked below.
  f.Receive("<syi><node cap=\"$cap_mem$\"><etr cap=\"Kernel\" val=\"6.1.0\" /></node></syi>");

  const SysInfoCompartmentModel& compartment = f.feature.Compartment();
  EXPECT_TRUE(compartment.ReportReceived());
  EXPECT_TRUE(compartment.Open());
  ASSERT_EQ(compartment.View().panels.size(), 1u);
  ASSERT_EQ(compartment.View().panels[0].items.size(), 1u);
  EXPECT_EQ(compartment.View().panels[0].items[0].entry.value, "6.1.0");
  // No problem logged: only what arrived, one line per panel.
  EXPECT_EQ(f.log, (std::vector<std::string>{"SysInfo: report received, 1 panels",
                                             "SysInfo:<tab>Speicher: Kernel: 6.1.0;"}));
}

TEST(SystemReportFeature, TellsOfEveryChangeAndKeepsThePeersTextToItsLogLine) {
  FeatureUnderTest f;
  int changes = 0;
  f.feature.SetChangeHandler([&changes] { ++changes; });
  // Asking before any report has arrived returns 0 and calls the change handler; once the report
  // is in, the same call returns nullopt.
  EXPECT_EQ(f.feature.RequestReport(), 0);
  EXPECT_EQ(changes, 1);
  // A value with line breaks and a long one: one log line per panel, cut, no line of its own.
  f.Receive("<syi><node cap=\"x\"><etr cap=\"a\" val=\"1\nLogin: +OK\" /><etr cap=\"b\" val=\"" +
            std::string(500, 'v') + "\" /></node></syi>");
  EXPECT_EQ(changes, 2);
  ASSERT_EQ(f.log.size(), 2u);
  // Both values share the panel's single log line, which is cut to kMaxReportLogLine with its line
  // breaks removed.
  EXPECT_EQ(f.log[1].size(), kMaxReportLogLine);
  EXPECT_EQ(f.log[1].find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(f.feature.RequestReport(), std::nullopt);  // the report is here
}

TEST(SystemReportFeature, ANewSessionStartsWithoutTheLastSessionsReport) {
  FeatureUnderTest f;
  f.Receive("<syi><node cap=\"$cap_mem$\"><etr cap=\"Kernel\" val=\"6.1.0\" /></node></syi>");
  ASSERT_TRUE(f.feature.Compartment().ReportReceived());

  session::connection::SessionFunctions next;
  // A fresh SessionFunctions means a new session: the old report and panels are dropped, and the
  // hint goes back to kReportRequestedHint.
  f.feature.GiveRecordHandlers(next);
  const SysInfoCompartmentModel& compartment = f.feature.Compartment();
  EXPECT_FALSE(compartment.ReportReceived());
  EXPECT_TRUE(compartment.View().panels.empty());
  EXPECT_EQ(compartment.Hint(), std::optional<std::string>(kReportRequestedHint));
}

TEST(SystemReportFeature, DeclinedOversizedAndBrokenReports) {
  {
    FeatureUnderTest f;  // an empty report is the participant's refusal
    f.Receive("");
    EXPECT_FALSE(f.feature.Compartment().ReportReceived());
    EXPECT_EQ(f.feature.Compartment().Hint(), std::string(kReportDeclinedHint));
    EXPECT_EQ(f.log, std::vector<std::string>{"SysInfo: the participant declined the report"});
  }
  {
    FeatureUnderTest f;  // one byte more than a record may carry is not read at all
    std::string big = "<syi><node cap=\"x\"><etr cap=\"a\" val=\"";
    // The value is sized so that the closing tags plus trailing spaces make the record exactly
    // kMaxReportRecordBytes + 1 bytes of well-formed XML, so only its size can cause the drop.
    big.resize(kMaxReportRecordBytes + 1 - 20, 'v');
    big += "\"/></node></syi>";
    big.resize(kMaxReportRecordBytes + 1, ' ');
    f.Receive(big);
    EXPECT_FALSE(f.feature.Compartment().ReportReceived());
    ASSERT_EQ(f.log.size(), 1u);
    // 65537 is that size, so the limit is 65536 bytes.
    EXPECT_NE(f.log[0].find("65537 bytes dropped"), std::string::npos);
  }
  {
    FeatureUnderTest f;  // a broken report keeps what came before the problem and is logged
    // The tags are never closed, yet the panel read before the end still counts as a received
    // report.
    f.Receive("<syi><node cap=\"a\"><etr cap=\"b\" val=\"c\"/>");
    EXPECT_TRUE(f.feature.Compartment().ReportReceived());
    EXPECT_EQ(f.feature.Compartment().View().panels.size(), 1u);
    EXPECT_FALSE(f.log.empty());
  }
}

}  // namespace
}  // namespace kx::sysinfo
