/*
 * Keeps planned sessions in the planned_sessions table. Number, contract and consultant are
 * columns for lookup, and the whole session is kept as its saved text in data. Each write runs in
 * one transaction that first checks whether the number exists, so Insert returns false for a taken
 * number and Update and Remove return false for a missing one. Reads rebuild sessions from the
 * stored text, and List sorts them by start.
 */
#include "mediation_server/planned_session_store.h"

#include <algorithm>

#include "mediation_server/sql_statement.h"

namespace kx::mediation_server {
namespace {

bool Exists(sqlite3* db, std::int32_t number) {
  SqlStatement query(db, "SELECT 1 FROM planned_sessions WHERE number = ?1;");
  query.Bind(1, std::int64_t{number});
  return query.Step();
}

// Runs an insert or update whose parameters ?1..?4 are number, contract, consultant, data.
void RunWithSession(SqlStatement&& statement, const mediation::TGeplanteSitzung2& s,
                    const std::string& data) {
  // Binds ?1 to ?4 in the order that both the insert and the update statement use.
  statement.Bind(1, std::int64_t{s.session_number})
      .Bind(2, std::int64_t{s.contract_number})
      .Bind(3, s.consultant_id)
      .Bind(4, data)
      .Run();
}

}  // namespace

bool PlannedSessionStore::Insert(const mediation::TGeplanteSitzung2& s) {
  // Serialised before the transaction, so a date out of range throws std::invalid_argument before
  // any transaction opens.
  const std::string data = s.SaveToString();
  return database_.Transaction([&](sqlite3* db) {
    if (Exists(db, s.session_number)) return false;
    RunWithSession(SqlStatement(db,
                                "INSERT INTO planned_sessions (number, contract, consultant, data)"
                                " VALUES (?1, ?2, ?3, ?4);"),
                   s, data);
    return true;
  });
}

bool PlannedSessionStore::Update(const mediation::TGeplanteSitzung2& s) {
  // As in Insert, the text is made outside the transaction.
  const std::string data = s.SaveToString();
  return database_.Transaction([&](sqlite3* db) {
    if (!Exists(db, s.session_number)) return false;
    RunWithSession(SqlStatement(db,
                                "UPDATE planned_sessions SET contract = ?2, consultant = ?3,"
                                " data = ?4 WHERE number = ?1;"),
                   s, data);
    return true;
  });
}

bool PlannedSessionStore::Remove(std::int32_t number) {
  return database_.Transaction([&](sqlite3* db) {
    if (!Exists(db, number)) return false;
    SqlStatement(db, "DELETE FROM planned_sessions WHERE number = ?1;")
        .Bind(1, std::int64_t{number})
        .Run();
    return true;
  });
}

std::optional<mediation::TGeplanteSitzung2> PlannedSessionStore::Find(std::int32_t number) {
  return database_.Transaction([&](sqlite3* db) -> std::optional<mediation::TGeplanteSitzung2> {
    SqlStatement query(db, "SELECT data FROM planned_sessions WHERE number = ?1;");
    query.Bind(1, std::int64_t{number});
    if (!query.Step()) return std::nullopt;
    // The row holds text this store wrote with SaveToString.
    return *mediation::TGeplanteSitzung2::CreateFromString(query.Text(0));
  });
}

std::vector<mediation::TGeplanteSitzung2> PlannedSessionStore::List(std::int32_t contract) {
  std::vector<mediation::TGeplanteSitzung2> sessions = database_.Transaction([&](sqlite3* db) {
    // Matches by the contract column, not by anything inside the text.
    SqlStatement query(db, "SELECT data FROM planned_sessions WHERE contract = ?1;");
    query.Bind(1, std::int64_t{contract});
    std::vector<mediation::TGeplanteSitzung2> found;
    while (query.Step()) {
      found.push_back(*mediation::TGeplanteSitzung2::CreateFromString(query.Text(0)));
    }
    return found;
  });
  // stable_sort keeps the rows' query order among sessions with the same start.
  std::stable_sort(sessions.begin(), sessions.end(),
                   [](const auto& a, const auto& b) { return a.start < b.start; });
  return sessions;
}

}  // namespace kx::mediation_server
