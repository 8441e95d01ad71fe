/*
 * Each call runs one parse of its input: MakeReport gives a template to the participant-side
 * handler, which fills in the local system data, and ShowReport gives a received report to the
 * consultant-side handler, which builds the panels. Both calls route problems through an error
 * handler that writes to the log, then return whatever the handler built.
 */
#include "sysinfo/report/sys_info_report.h"

#include "sysinfo/report/kx_xml_parser.h"
#include "sysinfo/report/kx_xml_sys_info_handler_berater.h"
#include "sysinfo/report/kx_xml_sys_info_handler_kunde.h"
#include "sysinfo/report/report_writer.h"

namespace kx::sysinfo {

std::string MakeReport(std::string_view report_template, TLocalSystemData& data,
                       const LogLineSink& log) {
  TkxXMLSysInfoErrorHandler errors(log);
  TkxXMLSysInfoHandlerKunde handler(data, errors);
  TkxXMLParser parser(&handler, &errors);
  parser.Parse(report_template);
  // A truncated report is still returned; the warning is logged once, after the parse has
  // finished.
  if (handler.ReportTruncated()) {
    errors.Warning(parser, "Report larger than " + std::to_string(kMaxReportSize) +
                               " bytes, the rest is left out");
  }
  return handler.Report();
}

SysInfoView ShowReport(std::string_view report, const LogLineSink& log) {
  TkxXMLSysInfoErrorHandler errors(log);
  TkxXMLSysInfoHandlerBerater handler(errors);
  TkxXMLParser parser(&handler, &errors);
  parser.Parse(report);
  return handler.TakeView();
}

}  // namespace kx::sysinfo
