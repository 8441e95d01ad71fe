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
  compartment_ = SysInfoCompartmentModel(visibility_, has_template_, log_);
  // The connection sends the automatic request itself when the setting asks for it.
  compartment_.SessionStarted();
  functions.system_info = this;
}

void SystemReportFeature::ReportReceived(std::span<const std::uint8_t> text) {
  if (text.size() > kMaxReportRecordBytes) {
    if (log_) {
      log_("SysInfo: report of " + std::to_string(text.size()) + " bytes dropped (at most " +
           std::to_string(kMaxReportRecordBytes) + ")");
    }
    return;
  }
  compartment_.ReceiveSysInfo(
      std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

}  // namespace kx::sysinfo
