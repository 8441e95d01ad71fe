#pragma once
// The two directions of the system information report, each one call:
// - MakeReport: the participant's side (and the template editor's preview) fills a template with
//   the local system data and gets the report text;
// - ShowReport: the consultant's side turns a report from the peer into panels.
// Problems never fail the call: they go to log as lines of the report's error handler
// (kx_xml_sys_info_error_handler.h), and the result holds what was produced before them.

#include <string>
#include <string_view>

#include "sysinfo/report/kx_xml_sys_info_error_handler.h"
#include "sysinfo/report/local_system_data.h"
#include "sysinfo/report/sys_info_panels.h"

namespace kx::sysinfo {

std::string MakeReport(std::string_view report_template, TLocalSystemData& data,
                       const LogLineSink& log);

SysInfoView ShowReport(std::string_view report, const LogLineSink& log);

}  // namespace kx::sysinfo
