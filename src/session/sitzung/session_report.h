#pragma once
// The session report: the lines a session writes to the log when it ends, and the participant
// information it sends to the mediation server. Pure functions of what the session collected, so
// tests check the texts without a session.

#include <cstdint>
#include <string>
#include <vector>

#include "mediation/objects/teilnehmer_info.h"
#include "session/sitzung/tl_statistics.h"

namespace kx::session::sitzung {

struct ReportInput {
  std::string role;          // "S3Caller", "MS3Caller", "Caller" or "Listener"
  std::string kind;          // "TCP", "HTTP" or empty
  bool get_only = false;     // the tunnel runs in GET-only mode (peks 3)
  std::string version_text;  // the program's file version
  std::string end_text;      // as collected; trimmed here
  std::int32_t session_number = 0;
  std::int64_t duration_seconds = 0;
  const TTLStatistics* statistics = nullptr;  // must be set
  // Comment labels (kom1, kom2), preset comments (komm, comm) and the session's comment buffers.
  std::string label1, label2, preset1, preset2, buffer1, buffer2;
};

// "MM min SS sec", or "HH h MM min SS sec" from one hour on; two digits each.
std::string DurationText(std::int64_t seconds);

// The report's log lines; "<tab>" stands for the tab, as everywhere in the log.
std::vector<std::string> SessionReportLines(const ReportInput& input);

// Whether the report goes to the log: when packets were sent or an end text exists.
bool ReportIsLogged(const ReportInput& input);

struct ParticipantIdentity {
  std::int32_t side_number = 0;
  std::string display_name;
  std::int32_t contract_number = 0;
};

mediation::TTeilnehmerInfo ParticipantInfo(const ReportInput& input,
                                           const ParticipantIdentity& identity);

}  // namespace kx::session::sitzung
