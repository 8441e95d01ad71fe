/*
 * Tracks the compartment's state through a session. SessionStarted and RequestSysInfo show the
 * waiting hint and turn off requesting and copying. ReceiveSysInfo either shows the report through
 * ShowReport or offers the request again.
 */
#include "sysinfo/report/sys_info_compartment_model.h"

#include <algorithm>
#include <utility>

#include "sysinfo/report/sys_info_report.h"

namespace kx::sysinfo {

CompartmentHeights SysInfoCompartmentHeights(bool report_shown, int panels_height,
                                             int label_height) {
  // For example, with no report and a label 30 high: 20 + 60 = 80, so the minimum is 80 and the
  // maximum is 80.
  const int height = 20 + (report_shown ? panels_height : std::max(60, label_height));
  return {height, std::min(150, height), std::min(500, height)};
}

SysInfoCompartmentModel::SysInfoCompartmentModel(int visibility, bool has_template,
                                                 LogLineSink log)
    : visibility_(visibility), has_template_(has_template), log_(std::move(log)) {}

std::optional<std::int32_t> SysInfoCompartmentModel::SessionStarted() {
  if (visibility_ <= 0) return std::nullopt;
  return RequestSysInfo(true);
}

std::optional<std::int32_t> SysInfoCompartmentModel::RequestSysInfo(bool automatic) {
  // Once a report has arrived, no further request is made and the state stays as it is.
  if (received_) return std::nullopt;
  hint_ = kReportRequestedHint;
  request_enabled_ = false;
  copy_enabled_ = false;
  return automatic ? 1 : 0;
}

void SysInfoCompartmentModel::ReceiveSysInfo(std::string_view report) {
  if (!report.empty()) {
    hint_.reset();
    received_ = true;
    request_enabled_ = false;
    copy_enabled_ = true;
    attention_ = true;
    view_ = ShowReport(report, log_);
  } else {
    hint_ = kReportDeclinedHint;
    request_enabled_ = true;
  }
  // With the open setting, the first answer opens the compartment; the enabled flag set here is
  // then replaced below in every case.
  if (!enabled_ && visibility_ == 2) {
    enabled_ = true;
    open_ = true;
  }
  // Whatever happened, there is something to show only with a template to ask with.
  enabled_ = has_template_;
}

}  // namespace kx::sysinfo
