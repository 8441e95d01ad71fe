#pragma once
// The state of the consultant's "Systemdiagnose" compartment without its window: whether a
// report may be requested, what the hint label says, whether the compartment is enabled and
// open, and the panels of the report once it arrived. The session tells it of requests and
// answers; the window shows what it says. One thread (the session's).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sysinfo/report/kx_xml_sys_info_error_handler.h"
#include "sysinfo/report/sys_info_panels.h"

namespace kx::sysinfo {

inline constexpr const char* kReportRequestedHint =
    "Systeminformationen wurden angefordert.<BR>Der Teilnehmer hat der Übertragung noch nicht "
    "zugestimmt.";
// Its link "request" does what the request entry of the menu does.
inline constexpr const char* kReportDeclinedHint =
    "Zum Anfordern der Systeminformationen klicken Sie <a href=\"request\">hier</a>.<BR>Der "
    "Teilnehmer muss der Übertragung zuerst zustimmen.";

inline constexpr int kCompartmentWidth = 240;

struct CompartmentHeights {
  int height = 0;
  int minimum = 0;
  int maximum = 0;
};

// 20 plus the height of the top-level panels when a report is shown, else 20 plus the larger of
// 60 and the hint label's height; at most 500 high, and at least the smaller of 150 and that.
CompartmentHeights SysInfoCompartmentHeights(bool report_shown, int panels_height,
                                             int label_height);

class SysInfoCompartmentModel {
 public:
  // visibility: the setting FachSysInfoSichtbar (0 absent, 1 closed, 2 open). has_template: the
  // setting SysInfoXMLString is not empty, without which nothing can be asked for. log receives
  // the problems of reports that arrive.
  SysInfoCompartmentModel(int visibility, bool has_template, LogLineSink log);

  // At the start of a session: the automatic request's flag to send, when the setting asks for it.
  std::optional<std::int32_t> SessionStarted();
  // The request entry or the hint's link. The flag of the request to send (1 automatic, 0 asked
  // by the consultant), or nothing once a report has arrived.
  std::optional<std::int32_t> RequestSysInfo(bool automatic);
  // The participant's answer: a report, or an empty text when the participant declined.
  void ReceiveSysInfo(std::string_view report);

  const SysInfoView& View() const { return view_; }
  // The hint label's text (HTML of our own, never from the peer); nothing when it is hidden.
  const std::optional<std::string>& Hint() const { return hint_; }
  bool Enabled() const { return enabled_; }
  bool Open() const { return open_; }
  bool RequestEnabled() const { return request_enabled_; }
  bool CopyEnabled() const { return copy_enabled_; }
  bool ReportReceived() const { return received_; }
  bool AttentionMark() const { return attention_; }

 private:
  int visibility_;
  bool has_template_;
  LogLineSink log_;
  SysInfoView view_;
  std::optional<std::string> hint_;
  bool enabled_ = false;
  bool open_ = false;
  bool request_enabled_ = true;
  bool copy_enabled_ = false;
  bool received_ = false;
  bool attention_ = false;
};

}  // namespace kx::sysinfo
