/*
 * Builds the two end-of-session outputs from one ReportInput: the lines written to the log and the
 * participant record sent to the mediation server. Both read the statistics through
 * input.statistics, which must be non-null. DurationText formats the elapsed time for the log,
 * ReportIsLogged decides whether the log lines are written at all, and the unnamed helpers copy
 * RunningStats into the two shapes the participant record uses.
 */
#include "session/sitzung/session_report.h"

#include <cstdio>

#include "foundation/int_text.h"
#include "foundation/text_trim.h"

namespace kx::session::sitzung {
namespace {

// Pads to at least two digits without cutting longer values, so 7 gives "07" and 125 gives "125";
// 24 bytes hold any 64-bit value with its sign.
std::string TwoDigits(std::int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
  return text;
}

std::string Trimmed(const std::string& text) { return std::string(foundation::TrimBlanks(text)); }

// Gives smallest, largest, average and sum, without a count; Packets puts the count first. The
// brace order must match the fields of the participant record's structs.
mediation::TTeilnehmerInfo::SpanStats Span(const RunningStats& stats) {
  return {stats.Smallest(), stats.Largest(), stats.Average(), stats.Sum()};
}

mediation::TTeilnehmerInfo::PacketStats Packets(const RunningStats& stats) {
  return {stats.Count(), stats.Smallest(), stats.Largest(), stats.Average(), stats.Sum()};
}

}  // namespace

// Example: 3725 seconds gives hours 1, minutes 3725/60%60 = 2 and seconds 5, so "01 h 02 min 05
// sec"; 59 gives "00 min 59 sec", and a negative value is clamped to "00 min 00 sec".
std::string DurationText(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  const std::int64_t hours = seconds / 3600;
  const std::string rest =
      TwoDigits(seconds / 60 % 60) + " min " + TwoDigits(seconds % 60) + " sec";
  return hours > 0 ? TwoDigits(hours) + " h " + rest : rest;
}

bool ReportIsLogged(const ReportInput& input) {
  // Dereferences statistics without a check, so an unset pointer is not allowed here either.
  return input.statistics->Sent().Count() > 0 || !input.end_text.empty();
}

std::vector<std::string> SessionReportLines(const ReportInput& input) {
  using foundation::IntToStr;
  const TTLStatistics& stats = *input.statistics;
  std::vector<std::string> lines;
  // The report is framed by an empty line at the start and at the end.
  lines.emplace_back();
  std::string head = input.role + "  " + input.kind;
  // GET-only shows in the head only for HTTP; for TCP it becomes its own warning line below, and
  // an empty kind shows neither.
  if (input.get_only && input.kind == "HTTP") head += " (GetOnly) ";
  lines.push_back(head + "  " + input.version_text);
  // An end text that is blank after trimming reads as a normal termination.
  const std::string end = Trimmed(input.end_text);
  lines.push_back("Exit code:<tab>" + (end.empty() ? std::string("(0) normal termination") : end));
  if (input.get_only && input.kind == "TCP")
    lines.emplace_back("(TCP and \"GetOnly mode\" was set!)");
  lines.push_back("Session ID:<tab>" + IntToStr(input.session_number));
  lines.push_back("Session duration:<tab>" + DurationText(input.duration_seconds));
  lines.emplace_back();
  lines.push_back("Sent data packets:<tab>" + IntToStr(stats.Sent().Count()));
  lines.push_back("Received data packets:<tab>" + IntToStr(stats.Received().Count()));
  lines.push_back("Size of sent data packets:<tab>" + stats.Sent().Text());
  lines.push_back("Size of received data packets:<tab>" + stats.Received().Text());
  lines.push_back("Total data flow per cycle:<tab>" + stats.CycleData().Text());
  lines.push_back("Cycle duration [msec]:<tab>" + stats.CycleDurations().Text());
  lines.push_back("Bandwidth [Bytes/sec]:<tab>net: " + IntToStr(stats.NetBandwidth()) +
                  " gross: " + IntToStr(stats.GrossBandwidth()));
  // The comment lines appear only when at least one label is set; a preset comment wins over what
  // the session typed into its buffer.
  if (!input.label1.empty() || !input.label2.empty()) {
    lines.push_back(input.label1 + ":<tab>" +
                    (input.preset1.empty() ? input.buffer1 : input.preset1));
    lines.push_back(input.label2 + ":<tab>" +
                    (input.preset2.empty() ? input.buffer2 : input.preset2));
  }
  lines.emplace_back();
  return lines;
}

mediation::TTeilnehmerInfo ParticipantInfo(const ReportInput& input,
                                           const ParticipantIdentity& identity) {
  const TTLStatistics& stats = *input.statistics;
  mediation::TTeilnehmerInfo info;
  info.side_number = identity.side_number;
  info.display_name = identity.display_name;
  info.contract_number = identity.contract_number;
  info.connection_role = input.role;
  info.connection_protocol = input.kind;
  info.program_version = input.version_text;
  info.language = "DE";
  info.exit_code_text = Trimmed(input.end_text);
  // Cycle durations are counted in msec, so the sum is divided by 1000 to give seconds.
  info.seconds_in_cycles = stats.CycleDurations().Sum() / 1000;
  info.sent = Packets(stats.Sent());
  info.received = Packets(stats.Received());
  info.cycle_durations = Span(stats.CycleDurations());
  info.cycle_data = Span(stats.CycleData());
  info.latency = stats.Latency();
  info.net_bandwidth = stats.NetBandwidth();
  info.gross_bandwidth = stats.GrossBandwidth();
  return info;
}

}  // namespace kx::session::sitzung
