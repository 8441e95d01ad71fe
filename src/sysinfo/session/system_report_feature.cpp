/*
 * Links the system report to a session. When the session hands out its record handlers, the
 * feature rebuilds its compartment model and registers itself as the system-info handler. It then
 * passes report requests and received reports on to that model. Each state change is followed by
 * the changed callback, and a received report is size-checked and then summarised in the log, one
 * line per panel.
 */
#include "sysinfo/session/system_report_feature.h"

#include <string>
#include <string_view>
#include <utility>

namespace kx::sysinfo {

SystemReportFeature::SystemReportFeature(int visibility, bool has_template, LogLineSink log)
    : visibility_(visibility),
      has_template_(has_template),
      log_(log),
      compartment_(visibility, has_template, std::move(log)) {}

void SystemReportFeature::GiveRecordHandlers(session::connection::SessionFunctions& functions) {
  // The model is rebuilt from the constructor's values, so every session starts fresh before
  // SessionStarted runs and before the feature registers itself.
  compartment_ = SysInfoCompartmentModel(visibility_, has_template_, log_);
  // The connection sends the automatic request itself when the setting asks for it.
  compartment_.SessionStarted();
  functions.system_info = this;
  Changed();
}

std::optional<std::int32_t> SystemReportFeature::RequestReport() {
  const std::optional<std::int32_t> flag = compartment_.RequestSysInfo(false);
  Changed();
  return flag;
}

void SystemReportFeature::ReportReceived(std::span<const std::uint8_t> text) {
  // An oversized record never reaches the model, so the previous state stays and no change is
  // signalled.
  if (text.size() > kMaxReportRecordBytes) {
    if (log_) {
      log_("SysInfo: report of " + std::to_string(text.size()) + " bytes dropped (at most " +
           std::to_string(kMaxReportRecordBytes) + ")");
    }
    return;
  }
  compartment_.ReceiveSysInfo(
      std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  LogReport();
  Changed();
}

void SystemReportFeature::LogReport() const {
  if (!log_) return;
  if (!compartment_.ReportReceived()) {
    log_("SysInfo: the participant declined the report");
    return;
  }
  const SysInfoView& view = compartment_.View();
  log_("SysInfo: report received, " + std::to_string(view.panels.size()) + " panels");
  for (const SysInfoPanel& panel : view.panels) {
    // "<tab>" is literal text. A panel's line reads like "SysInfo:<tab>Speicher: a; b;": the
    // leading blanks of each text line are dropped and blank lines are skipped.
    std::string line = "SysInfo:<tab>" + panel.caption + ":";
    for (const std::string& text : panel.text_lines) {
      const std::size_t start = text.find_first_not_of(' ');
      if (start != std::string::npos) line += " " + text.substr(start) + ";";
    }
    if (line.size() > kMaxReportLogLine) line.resize(kMaxReportLogLine);
    // The peer's text must not start lines of its own in the log.
    for (char& c : line) {
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    log_(line);
  }
}

void SystemReportFeature::Changed() const {
  if (changed_) changed_();
}

}  // namespace kx::sysinfo
