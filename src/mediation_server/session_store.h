#pragma once
// Prepared and running sessions: what the consultant prepared (number, password record, key,
// ticket, own connection data, profile, extra values), what each side reported about itself,
// and the end reports with their statistics.
//
// At most one session per number is live (not ended) at a time; ended sessions stay as the
// record of what happened. Side 1 is the consultant, side 2 the participant; the consultant's
// end report ends the session.
//
// Thread-safe through the database; each operation is one transaction.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "mediation_server/mediation_database.h"

namespace kx::mediation_server {

struct SessionRecord {
  std::int64_t id = 0;  // given by Open
  std::int32_t number = 0;
  std::int32_t contract = 0;
  std::string consultant;  // the preparing consultant's user ID or Windows name; may be empty
  std::string password;    // PasswordHasher record of the session password
  std::string session_key;
  std::string ticket;
  std::string own_connection;  // the consultant's own connection data text
  std::string profile;
  std::string eist, eisi, komm, comm;
  double prepared_at = 0.0;  // date-times
  std::optional<double> started_at, ended_at;
};

// What one side told the service about itself.
struct SideData {
  std::string display_name;
  std::string version, language;
  std::string external_ip;  // the address its calls came from
  std::string local_ip, computer, alias, windows_version, user_name, domain;
  std::int32_t domain_flag = 0;
  std::string connection_role, protocol;
};

// A side's end report.
struct SideEnd {
  std::string info;  // participant information text
  std::string eisi, eist, komm, comm, recording;
};

class SessionStore {
 public:
  static constexpr std::int32_t kConsultantSide = 1;
  static constexpr std::int32_t kParticipantSide = 2;

  // database must outlive the store.
  explicit SessionStore(MediationDatabase& database) : database_(database) {}

  // Stores a live session under record.number, ending a live session of that number first,
  // and gives its id. The consultant's side starts with `consultant`.
  std::int64_t Open(const SessionRecord& record, const SideData& consultant);
  std::optional<SessionRecord> FindLive(std::int32_t number);
  std::optional<SessionRecord> Find(std::int64_t id);
  bool IsLive(std::int32_t number);

  void ChangePassword(std::int64_t id, const std::string& password_record);

  // Reads the side's data (empty when the side has said nothing), lets change alter it and
  // stores it, in one transaction.
  void UpdateSide(std::int64_t id, std::int32_t side, const std::function<void(SideData&)>& change);
  std::optional<SideData> Side(std::int64_t id, std::int32_t side);

  // Notes the side's start (the session's start with the first side that starts).
  void MarkStarted(std::int64_t id, std::int32_t side, double now);
  // Notes the side's end report; the consultant's side also ends the session.
  void MarkEnded(std::int64_t id, std::int32_t side, const SideEnd& end, double now);
  std::optional<SideEnd> EndOf(std::int64_t id, std::int32_t side);

 private:
  MediationDatabase& database_;
};

}  // namespace kx::mediation_server
