/*
 * Maps session records, per-side reports and end reports onto the sessions and session_sides
 * tables. Each public method runs in one MediationDatabase transaction and builds its statements
 * inside it, and the helpers in the anonymous namespace take that transaction's connection. A
 * session is live while sessions.ended_at is NULL. Open closes any live row of the same number
 * before inserting, and only the consultant side's end report sets ended_at. Side rows are keyed
 * by (session, side) and created only when needed, by an upsert or by EnsureSide before an update.
 */
#include "mediation_server/session_store.h"

#include "mediation_server/sql_statement.h"

namespace kx::mediation_server {
namespace {

// The order here fixes the column indices ReadSession reads: id is 0, prepared_at 13, ended_at 15.
// Adding a column means changing both.
constexpr const char* kSessionColumns =
    "id, number, contract, consultant, password, session_key, ticket, own_connection, profile,"
    " eist, eisi, komm, comm, prepared_at, started_at, ended_at";

SessionRecord ReadSession(SqlStatement& row) {
  SessionRecord s;
  s.id = row.Int(0);
  // Numbers and contracts are stored as 64-bit integers and narrowed back to 32 bits here.
  s.number = static_cast<std::int32_t>(row.Int(1));
  s.contract = static_cast<std::int32_t>(row.Int(2));
  s.consultant = row.Text(3);
  s.password = row.Text(4);
  s.session_key = row.Text(5);
  s.ticket = row.Text(6);
  s.own_connection = row.Text(7);
  s.profile = row.Text(8);
  s.eist = row.Text(9);
  s.eisi = row.Text(10);
  s.komm = row.Text(11);
  s.comm = row.Text(12);
  s.prepared_at = row.Double(13);
  // NULL start and end times come back as empty optionals rather than 0.
  s.started_at = row.OptionalDouble(14);
  s.ended_at = row.OptionalDouble(15);
  return s;
}

std::optional<SideData> ReadSide(sqlite3* db, std::int64_t id, std::int32_t side) {
  SqlStatement query(db,
                     "SELECT display_name, version, language, external_ip, local_ip, computer,"
                     " alias, windows_version, user_name, domain, domain_flag, connection_role,"
                     " protocol FROM session_sides WHERE session = ?1 AND side = ?2;");
  query.Bind(1, id).Bind(2, std::int64_t{side});
  // No row means the side was never reported or ensured. A row made by EnsureSide alone reads back
  // as empty texts and domain_flag 0.
  if (!query.Step()) return std::nullopt;
  SideData d;
  d.display_name = query.Text(0);
  d.version = query.Text(1);
  d.language = query.Text(2);
  d.external_ip = query.Text(3);
  d.local_ip = query.Text(4);
  d.computer = query.Text(5);
  d.alias = query.Text(6);
  d.windows_version = query.Text(7);
  d.user_name = query.Text(8);
  d.domain = query.Text(9);
  d.domain_flag = static_cast<std::int32_t>(query.Int(10));
  d.connection_role = query.Text(11);
  d.protocol = query.Text(12);
  return d;
}

void WriteSide(sqlite3* db, std::int64_t id, std::int32_t side, const SideData& d) {
  // Inserts the side row, or, when (session, side) already exists, overwrites every reported
  // field. started_at, ended_at and the end-report columns are not in the SET list and survive.
  SqlStatement(db,
               "INSERT INTO session_sides (session, side, display_name, version, language,"
               " external_ip, local_ip, computer, alias, windows_version, user_name, domain,"
               " domain_flag, connection_role, protocol)"
               " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)"
               " ON CONFLICT (session, side) DO UPDATE SET display_name = excluded.display_name,"
               " version = excluded.version, language = excluded.language,"
               " external_ip = excluded.external_ip, local_ip = excluded.local_ip,"
               " computer = excluded.computer, alias = excluded.alias,"
               " windows_version = excluded.windows_version, user_name = excluded.user_name,"
               " domain = excluded.domain, domain_flag = excluded.domain_flag,"
               " connection_role = excluded.connection_role, protocol = excluded.protocol;")
      .Bind(1, id)
      .Bind(2, std::int64_t{side})
      .Bind(3, d.display_name)
      .Bind(4, d.version)
      .Bind(5, d.language)
      .Bind(6, d.external_ip)
      .Bind(7, d.local_ip)
      .Bind(8, d.computer)
      .Bind(9, d.alias)
      .Bind(10, d.windows_version)
      .Bind(11, d.user_name)
      .Bind(12, d.domain)
      .Bind(13, std::int64_t{d.domain_flag})
      .Bind(14, d.connection_role)
      .Bind(15, d.protocol)
      .Run();
}

void EnsureSide(sqlite3* db, std::int64_t id, std::int32_t side) {
  // Creates an empty side row if none exists, so the UPDATE that follows has a row to change. An
  // existing row is left as it is.
  SqlStatement(db, "INSERT OR IGNORE INTO session_sides (session, side) VALUES (?1, ?2);")
      .Bind(1, id)
      .Bind(2, std::int64_t{side})
      .Run();
}

}  // namespace

std::int64_t SessionStore::Open(const SessionRecord& s, const SideData& consultant) {
  return database_.Transaction([&](sqlite3* db) {
    // Ends a still-live session of the same number at the new session's prepared_at, keeping at
    // most one live row per number. Because this runs in the insert's transaction, no reader sees
    // both rows live.
    SqlStatement(db, "UPDATE sessions SET ended_at = ?2 WHERE number = ?1 AND ended_at IS NULL;")
        .Bind(1, std::int64_t{s.number})
        .Bind(2, s.prepared_at)
        .Run();
    SqlStatement(db,
                 "INSERT INTO sessions (number, contract, consultant, password, session_key,"
                 " ticket, own_connection, profile, eist, eisi, komm, comm, prepared_at)"
                 " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13);")
        .Bind(1, std::int64_t{s.number})
        .Bind(2, std::int64_t{s.contract})
        .Bind(3, s.consultant)
        .Bind(4, s.password)
        .Bind(5, s.session_key)
        .Bind(6, s.ticket)
        .Bind(7, s.own_connection)
        .Bind(8, s.profile)
        .Bind(9, s.eist)
        .Bind(10, s.eisi)
        .Bind(11, s.komm)
        .Bind(12, s.comm)
        .Bind(13, s.prepared_at)
        .Run();
    // Read in the same transaction right after the insert, so it is this row's id.
    const std::int64_t id = LastInsertId(db);
    WriteSide(db, id, kConsultantSide, consultant);
    return id;
  });
}

std::optional<SessionRecord> SessionStore::FindLive(std::int32_t number) {
  return database_.Transaction([&](sqlite3* db) -> std::optional<SessionRecord> {
    SqlStatement query(db, (std::string("SELECT ") + kSessionColumns +
                            " FROM sessions WHERE number = ?1 AND ended_at IS NULL;")
                               .c_str());
    query.Bind(1, std::int64_t{number});
    // An unknown or already-ended number gives nullopt.
    if (!query.Step()) return std::nullopt;
    return ReadSession(query);
  });
}

std::optional<SessionRecord> SessionStore::Find(std::int64_t id) {
  return database_.Transaction([&](sqlite3* db) -> std::optional<SessionRecord> {
    SqlStatement query(
        db, (std::string("SELECT ") + kSessionColumns + " FROM sessions WHERE id = ?1;").c_str());
    query.Bind(1, id);
    if (!query.Step()) return std::nullopt;
    return ReadSession(query);
  });
}

bool SessionStore::IsLive(std::int32_t number) { return FindLive(number).has_value(); }

// Only replaces the stored record. SessionPasswordMemo entries made for the old record stop
// matching, because Check compares records.
void SessionStore::ChangePassword(std::int64_t id, const std::string& password_record) {
  database_.Transaction([&](sqlite3* db) {
    SqlStatement(db, "UPDATE sessions SET password = ?2 WHERE id = ?1;")
        .Bind(1, id)
        .Bind(2, password_record)
        .Run();
  });
}

void SessionStore::UpdateSide(std::int64_t id, std::int32_t side,
                              const std::function<void(SideData&)>& change) {
  database_.Transaction([&](sqlite3* db) {
    // A side with no row starts from a default SideData, so change sees empty texts and
    // domain_flag 0. Reading, changing and writing happen in one transaction.
    SideData data = ReadSide(db, id, side).value_or(SideData{});
    change(data);
    WriteSide(db, id, side, data);
  });
}

std::optional<SideData> SessionStore::Side(std::int64_t id, std::int32_t side) {
  return database_.Transaction([&](sqlite3* db) { return ReadSide(db, id, side); });
}

void SessionStore::MarkStarted(std::int64_t id, std::int32_t side, double now) {
  database_.Transaction([&](sqlite3* db) {
    EnsureSide(db, id, side);
    SqlStatement(db, "UPDATE session_sides SET started_at = ?3 WHERE session = ?1 AND side = ?2;")
        .Bind(1, id)
        .Bind(2, std::int64_t{side})
        .Bind(3, now)
        .Run();
    // The started_at IS NULL condition keeps the first side's time. If side 2 starts at 10.0 and
    // side 1 at 12.5, the session keeps 10.0 while each side row gets its own time.
    SqlStatement(db, "UPDATE sessions SET started_at = ?2 WHERE id = ?1 AND started_at IS NULL;")
        .Bind(1, id)
        .Bind(2, now)
        .Run();
  });
}

void SessionStore::MarkEnded(std::int64_t id, std::int32_t side, const SideEnd& end, double now) {
  database_.Transaction([&](sqlite3* db) {
    EnsureSide(db, id, side);
    SqlStatement(db,
                 "UPDATE session_sides SET ended_at = ?3, info = ?4, eisi = ?5, eist = ?6,"
                 " komm = ?7, comm = ?8, recording = ?9 WHERE session = ?1 AND side = ?2;")
        .Bind(1, id)
        .Bind(2, std::int64_t{side})
        .Bind(3, now)
        .Bind(4, end.info)
        .Bind(5, end.eisi)
        .Bind(6, end.eist)
        .Bind(7, end.komm)
        .Bind(8, end.comm)
        .Bind(9, end.recording)
        .Run();
    // A participant's end report is recorded on its side only, and the session stays live until
    // the consultant reports. A repeated consultant report does not move the first ended_at.
    if (side == kConsultantSide) {
      SqlStatement(db, "UPDATE sessions SET ended_at = ?2 WHERE id = ?1 AND ended_at IS NULL;")
          .Bind(1, id)
          .Bind(2, now)
          .Run();
    }
  });
}

std::optional<SideEnd> SessionStore::EndOf(std::int64_t id, std::int32_t side) {
  return database_.Transaction([&](sqlite3* db) -> std::optional<SideEnd> {
    SqlStatement query(db,
                       "SELECT info, eisi, eist, komm, comm, recording FROM session_sides"
                       " WHERE session = ?1 AND side = ?2 AND ended_at IS NOT NULL;");
    query.Bind(1, id).Bind(2, std::int64_t{side});
    if (!query.Step()) return std::nullopt;
    return SideEnd{query.Text(0), query.Text(1), query.Text(2),
                   query.Text(3), query.Text(4), query.Text(5)};
  });
}

}  // namespace kx::mediation_server
