#pragma once
// The consultant's side of the system report in a session: it takes the participant's report
// record, turns it into panels and keeps them in the compartment's model, which the window (or a
// test) reads. Each session starts with a fresh compartment, so a report never outlives its
// session. A report record bigger than a record may be is logged and dropped unread.
// Main thread only; it must outlive every session it is registered with.

#include <cstddef>
#include <span>

#include "session/sitzung/session_feature.h"
#include "sysinfo/report/sys_info_compartment_model.h"

namespace kx::sysinfo {

// The largest report text a record carries.
inline constexpr std::size_t kMaxReportRecordBytes = 64 * 1024;

class SystemReportFeature final : public session::sitzung::SessionFeature,
                                  private session::connection::SystemInfoFunctions {
 public:
  // visibility and has_template as SysInfoCompartmentModel takes them; log gets the problems.
  SystemReportFeature(int visibility, bool has_template, LogLineSink log);

  // Called once per session, when its peer connection is made.
  void GiveRecordHandlers(session::connection::SessionFunctions& functions) override;

  const SysInfoCompartmentModel& Compartment() const { return compartment_; }

 private:
  void ReportReceived(std::span<const std::uint8_t> text) override;

  int visibility_;
  bool has_template_;
  LogLineSink log_;
  SysInfoCompartmentModel compartment_;
};

}  // namespace kx::sysinfo
