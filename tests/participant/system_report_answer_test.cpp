/*
 * Tests the two steps of answering a system report request. CapReport must return at most the
 * given number of bytes, keep only whole lines and close every group it left open.
 * SystemReportAnswer fills the participant template from fake system data and stays within
 * kMaxReportAnswerBytes. Its bytes read back through ShowReport as an operating system panel.
 */
#include "participant/system_report_answer.h"

#include <gtest/gtest.h>

#include <string>

#include "sysinfo/report/sys_info_report.h"
#include "sysinfo/report/testing/fake_local_system_data.h"

namespace kx::participant {
namespace {

constexpr const char* kReport =
    "<syi>\r\n"
    "<node cap=\"a\">\r\n"
    "<etr cap=\"1\" val=\"one\" />\r\n"
    "<node cap=\"b\">\r\n"
    "<etr cap=\"2\" val=\"two\" />\r\n"
    "</node>\r\n"
    "</node>\r\n"
    "</syi>\r\n";

TEST(CapReport, KeepsWholeLinesAndClosesTheOpenGroups) {
  const std::string report = kReport;
  struct Case {
    std::size_t max;
    std::string expected;
  };
  // The report's lines take 7, 16, 27, 16, 27, 9, 9 and 8 bytes, 119 in all. At 68, group a with
  // its entry plus </node> and </syi> take 67; group b would add 16 for its line and 9 for its
  // closing. At 3, not even the 15 bytes of <syi> and </syi> fit, so the result is empty.
  const Case cases[] = {
      {report.size(), report},
      {report.size() - 1,  // the closing lines need the room of the last entry
       "<syi>\r\n<node cap=\"a\">\r\n<etr cap=\"1\" val=\"one\" />\r\n<node cap=\"b\">\r\n"
       "</node>\r\n</node>\r\n</syi>\r\n"},
      {68, "<syi>\r\n<node cap=\"a\">\r\n<etr cap=\"1\" val=\"one\" />\r\n</node>\r\n</syi>\r\n"},
      {3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    const std::string capped = CapReport(report, c.max);
    EXPECT_LE(capped.size(), c.max);
    EXPECT_EQ(capped, c.expected);
  }
}

TEST(SystemReportAnswer, ReportsTheSystemDataThroughTheTemplate) {
  sysinfo::FakeLocalSystemData data;
  data.operating_system.name = "Debian GNU/Linux 12";
  data.operating_system.version = "6.1.0-18-amd64";
  const std::vector<std::uint8_t> answer = SystemReportAnswer(kParticipantReportTemplate, data, {});
  ASSERT_LE(answer.size(), kMaxReportAnswerBytes);
  const sysinfo::SysInfoView view =
      sysinfo::ShowReport(std::string(answer.begin(), answer.end()), nullptr);
  ASSERT_FALSE(view.panels.empty());
  EXPECT_EQ(view.panels[0].caption, "Betriebssystem");
  ASSERT_GE(view.panels[0].items.size(), 2u);
  EXPECT_EQ(view.panels[0].items[0].entry.value, "Debian GNU/Linux 12");
  EXPECT_EQ(view.panels[0].items[1].entry.value, "6.1.0-18-amd64");
}

}  // namespace
}  // namespace kx::participant
