/*
 * Tests SysInfoCompartmentModel through a session and SysInfoCompartmentHeights. SessionStarted
 * sends a request, a declined or received report sets the hint and the state, and the request and
 * copy actions follow that state. In these cases the first constructor argument picks the
 * behaviour. With 0, no request is sent at session start. With 1, the compartment is enabled by a
 * report but stays closed. With 2, it opens. A false second argument keeps it disabled even after
 * a report.
 */
#include "sysinfo/report/sys_info_compartment_model.h"

#include <gtest/gtest.h>

namespace kx::sysinfo {
namespace {

// The smallest report that gives one panel with one entry.
constexpr const char* kReport =
    "<syi cap=\"$cap_pnl$\">\r\n<node cap=\"$cap_sys$\">\r\n"
    "<etr cap=\"$cap_osn$\" val=\"Linux\" />\r\n</node>\r\n</syi>\r\n";

// SessionStarted and RequestSysInfo return std::nullopt when no request is sent. Once a report is
// shown, further requests are refused.
TEST(SysInfoCompartmentModel, RequestsUntilAReportArrives) {
  SysInfoCompartmentModel compartment(2, true, nullptr);
  EXPECT_FALSE(compartment.Enabled());
  EXPECT_TRUE(compartment.RequestEnabled());
  EXPECT_FALSE(compartment.CopyEnabled());

  EXPECT_EQ(compartment.SessionStarted(), 1);
  EXPECT_EQ(compartment.Hint(), kReportRequestedHint);
  EXPECT_FALSE(compartment.RequestEnabled());

  // An empty report counts as declined: requesting is enabled again and the compartment opens to
  // show the hint.
  compartment.ReceiveSysInfo("");  // declined
  EXPECT_EQ(compartment.Hint(), kReportDeclinedHint);
  EXPECT_TRUE(compartment.RequestEnabled());
  EXPECT_TRUE(compartment.Enabled());
  EXPECT_TRUE(compartment.Open());

  EXPECT_EQ(compartment.RequestSysInfo(false), 0);
  compartment.ReceiveSysInfo(kReport);
  EXPECT_EQ(compartment.Hint(), std::nullopt);
  EXPECT_TRUE(compartment.ReportReceived());
  EXPECT_TRUE(compartment.AttentionMark());
  EXPECT_FALSE(compartment.RequestEnabled());
  EXPECT_TRUE(compartment.CopyEnabled());
  ASSERT_EQ(compartment.View().panels.size(), 1u);
  EXPECT_EQ(compartment.View().title, "Systemdiagnose");
  EXPECT_EQ(compartment.RequestSysInfo(false), std::nullopt);
}

TEST(SysInfoCompartmentModel, OpensOnlyWhenTheSettingSaysSoAndNeedsATemplate) {
  SysInfoCompartmentModel absent(0, true, nullptr);
  EXPECT_EQ(absent.SessionStarted(), std::nullopt);

  SysInfoCompartmentModel closed(1, true, nullptr);
  closed.ReceiveSysInfo(kReport);
  EXPECT_TRUE(closed.Enabled());
  EXPECT_FALSE(closed.Open());

  SysInfoCompartmentModel without_template(2, false, nullptr);
  without_template.ReceiveSysInfo(kReport);
  EXPECT_FALSE(without_template.Enabled());
}

// In these cases the height is the hint's or panels' height plus 20, with a floor of 80 for a
// hint. The minimum equals the height up to 150. The maximum is the height for a hint but at most
// 500 with a report, so 900 gives 920 capped at 500.
TEST(SysInfoCompartmentHeights, FollowsThePanelsOrTheHintWithinItsBounds) {
  struct Case {
    bool report_shown;
    int panels;
    int label;
    int height, minimum, maximum;
  };
  for (const Case& c : {
           Case{false, 0, 30, 80, 80, 80},
           {false, 0, 200, 220, 150, 220},
           {true, 100, 0, 120, 120, 120},
           {true, 900, 0, 920, 150, 500},
       }) {
    const CompartmentHeights h = SysInfoCompartmentHeights(c.report_shown, c.panels, c.label);
    EXPECT_EQ(h.height, c.height);
    EXPECT_EQ(h.minimum, c.minimum);
    EXPECT_EQ(h.maximum, c.maximum);
  }
}

}  // namespace
}  // namespace kx::sysinfo
