/*
 * Builds the participant's report answer. MakeReport fills the template with local system data,
 * CapReport trims the text to kMaxReportAnswerBytes, and the result is returned as raw bytes.
 * CapReport expects CRLF-ended lines, where a line containing "<node" opens a group and one
 * containing "</node" closes it. It cuts at a line end and appends the closing tags that the kept
 * lines left open.
 */
#include "participant/system_report_answer.h"

#include "sysinfo/report/sys_info_report.h"

namespace kx::participant {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kGroupEnd = "</node>\r\n";
constexpr std::string_view kRootEnd = "</syi>\r\n";

}  // namespace

const std::string_view kParticipantReportTemplate =
    "<sitmp>"
    "<node cap=\"$cap_sys$\" exp=\"true\"><osn cap=\"$cap_osn$\" /><osv cap=\"$cap_osv$\" />"
    "<syn cap=\"$cap_syn$\" /><usn cap=\"$cap_usn$\" /><dmn cap=\"$cap_dmn$\" />"
    "<tzn cap=\"$cap_tzn$\" /><lag cap=\"$cap_lag$\" /></node>"
    "<node cap=\"$cap_proc$\"><cpn cap=\"$cap_cpn$\" /><prc cap=\"$cap_prc$\" /></node>"
    "<node cap=\"$cap_mem$\"><etr cap=\"$cap_mph$\" /><mpt cap=\"$cap_mtt$\" />"
    "<mpf cap=\"$cap_mfr$\" /></node>"
    "<node cap=\"$cap_bios$\"><bvr cap=\"$cap_bvr$\" /><bty cap=\"$cap_bty$\" />"
    "<bdt cap=\"$cap_bdt$\" /></node>"
    "<node cap=\"$cap_nwk$\"><nwa><na_nam cap=\"$cap_na_nam$\" /><na_mac cap=\"$cap_na_mac$\" />"
    "<na_ip cap=\"$cap_na_ip$\" /><na_sub cap=\"$cap_na_sub$\" /><na_gtw cap=\"$cap_na_gtw$\" />"
    "<na_dns cap=\"$cap_na_dns$\" /></nwa></node>"
    "</sitmp>";

std::string CapReport(std::string report, std::size_t max_bytes) {
  if (report.size() <= max_bytes) return report;
  std::size_t kept = 0;
  std::size_t open_groups = 0;
  for (std::size_t start = 0; start < report.size();) {
    const std::size_t end = report.find(kLineEnd, start);
    // Text after the last CRLF is never kept, even when it would fit.
    if (end == std::string::npos) break;
    const std::string_view line(report.data() + start, end - start);
    // A line that both opens and closes a group, as a one-line group does, leaves the count
    // unchanged.
    std::size_t groups = open_groups;
    if (line.find("<node") != std::string_view::npos) ++groups;
    if (line.find("</node") != std::string_view::npos && groups > 0) --groups;
    const std::size_t next = end + kLineEnd.size();
    // A line is kept only if every open group and the root can still be closed after it. With a
    // limit of 100, a line ending at 70 and 2 open groups: 70 + 2*9 + 8 = 96 fits, but a line
    // ending at 80 would need 106.
    if (next + groups * kGroupEnd.size() + kRootEnd.size() > max_bytes) break;
    kept = next;
    open_groups = groups;
    start = next;
  }
  report.resize(kept);
  for (std::size_t i = 0; i < open_groups; ++i) report += kGroupEnd;
  // When not even the first line fits, the result is empty, with no closing tags at all.
  if (kept > 0) report += kRootEnd;
  return report;
}

std::vector<std::uint8_t> SystemReportAnswer(std::string_view report_template,
                                             sysinfo::TLocalSystemData& data,
                                             const sysinfo::LogLineSink& log) {
  const std::string report =
      CapReport(sysinfo::MakeReport(report_template, data, log), kMaxReportAnswerBytes);
  return {report.begin(), report.end()};
}

}  // namespace kx::participant
