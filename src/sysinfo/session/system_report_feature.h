#pragma once
// The consultant's side of the system report in a session: it takes the participant's report
// record, turns it into panels and keeps them in the compartment's model, which the window (or a
// test) reads. Each session starts with a fresh compartment, so a report never outlives its
// session. A report record bigger than a record may be is logged and dropped unread; a report
// read is logged as one line per top-level panel, cut to kMaxReportLogLine characters.
// Main thread only; it must outlive every session it is registered with.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "session/sitzung/session_feature.h"
#include "sysinfo/report/sys_info_compartment_model.h"

namespace kx::sysinfo {

// The largest report text a record carries.
inline constexpr std::size_t kMaxReportRecordBytes = 64 * 1024;
inline constexpr std::size_t kMaxReportLogLine = 300;

class SystemReportFeature final : public session::sitzung::SessionFeature,
                                  private session::connection::SystemInfoFunctions {
 public:
  // visibility and has_template as SysInfoCompartmentModel takes them; log gets the problems.
  SystemReportFeature(int visibility, bool has_template, LogLineSink log);

  // Called once per session, when its peer connection is made.
  void GiveRecordHandlers(session::connection::SessionFunctions& functions) override;

  const SysInfoCompartmentModel& Compartment() const { return compartment_; }
  // Called after every change of the compartment: a new session, a request, an answer.
  void SetChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }
  // The consultant asks for the report (the menu entry or the hint's link): the request's flag
  // to send, or nothing once a report has arrived.
  std::optional<std::int32_t> RequestReport();

 private:
  void ReportReceived(std::span<const std::uint8_t> text) override;
  void LogReport() const;
  void Changed() const;

  int visibility_;
  bool has_template_;
  LogLineSink log_;
  SysInfoCompartmentModel compartment_;
  std::function<void()> changed_;
};

}  // namespace kx::sysinfo
