#pragma once
// The participant's answer to the consultant's report request: this computer's report, made
// from a template with the local system data, and cut to fit one record.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sysinfo/report/kx_xml_sys_info_error_handler.h"
#include "sysinfo/report/local_system_data.h"

namespace kx::participant {

// Leaves room in the answer's packet for the screen and the other records of the same cycle.
inline constexpr std::size_t kMaxReportAnswerBytes = 48 * 1024;

// What kx-participant reports: the operating system, processor, memory, BIOS and network.
extern const std::string_view kParticipantReportTemplate;

// A report longer than max_bytes keeps its whole lines up to the limit and closes the groups
// left open, so the consultant still reads every entry it keeps.
std::string CapReport(std::string report, std::size_t max_bytes);

std::vector<std::uint8_t> SystemReportAnswer(std::string_view report_template,
                                             sysinfo::TLocalSystemData& data,
                                             const sysinfo::LogLineSink& log);

}  // namespace kx::participant
