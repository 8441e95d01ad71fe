/*
 * Keeps UserRecords in the SQLite users table, and runs each operation as one MediationDatabase
 * transaction. Add checks that the name is free before inserting. Update and Remove go through
 * GuardAdministrators, which refuses an unknown user and undoes the change when it leaves a
 * contract that had an effective administrator without one. Find and List read rows back through
 * ReadUser, whose column indexes follow kColumns.
 */
#include "mediation_server/user_store.h"

#include "mediation_server/sql_statement.h"

namespace kx::mediation_server {
namespace {

// This column order is what ReadUser's indexes 0 to 7 read, so the two must change together.
constexpr const char* kColumns =
    "contract, kind, name, domain, password, roles, denied_roles, not_in_all";

UserRecord ReadUser(SqlStatement& row) {
  UserRecord u;
  u.contract = static_cast<std::int32_t>(row.Int(0));
  u.kind = static_cast<UserKind>(row.Int(1));
  u.name = row.Text(2);
  u.domain = row.Text(3);
  u.password = row.Text(4);
  u.roles = static_cast<mediation::RoleSet>(row.Int(5));
  u.denied_roles = static_cast<mediation::RoleSet>(row.Int(6));
  // RunWithUser stores the flag as 0 or 1; any nonzero value reads back as true.
  u.not_in_all = row.Int(7) != 0;
  return u;
}

// Effective roles are worked out in SQL as granted minus denied. Example: roles 3 with
// denied_roles 1 gives 3 & ~1 & 1 = 0, so that user does not count as an administrator.
std::int64_t EffectiveAdministrators(sqlite3* db, std::int32_t contract) {
  SqlStatement query(db,
                     "SELECT COUNT(*) FROM users WHERE contract = ?1"
                     " AND (roles & ~denied_roles & ?2) != 0;");
  query.Bind(1, std::int64_t{contract}).Bind(2, std::int64_t{kAdminRole});
  query.Step();
  return query.Int(0);
}

// Step reports whether a row matched, so the result is true when (contract, kind, name) is already
// taken.
bool Exists(sqlite3* db, std::int32_t contract, UserKind kind, std::string_view name) {
  SqlStatement query(db, "SELECT 1 FROM users WHERE contract = ?1 AND kind = ?2 AND name = ?3;");
  query.Bind(1, std::int64_t{contract}).Bind(2, static_cast<std::int64_t>(kind)).Bind(3, name);
  return query.Step();
}

// Runs change, then undoes it (by throwing past the transaction) when it removed the
// contract's last effective administrator.
struct LastAdministrator {};

// A contract with no effective administrator before the change is not checked afterwards, so
// changes on such a contract are never refused for this reason.
template <class Change>
UserChange GuardAdministrators(MediationDatabase& database, std::int32_t contract, UserKind kind,
                               std::string_view name, Change change) {
  try {
    return database.Transaction([&](sqlite3* db) {
      // An unknown user ends the transaction without running the change.
      if (!Exists(db, contract, kind, name)) return UserChange::kUnknown;
      // Counted before the change, in the same transaction, so no other write can come between the
      // two counts.
      const bool had_admin = EffectiveAdministrators(db, contract) > 0;
      change(db);
      if (had_admin && EffectiveAdministrators(db, contract) == 0) throw LastAdministrator{};
      return UserChange::kDone;
    });
  } catch (const LastAdministrator&) {
    // Only this marker is caught; database errors still reach the caller.
    return UserChange::kLastAdministrator;
  }
}

// Runs an insert or update whose parameters ?1..?8 are the user's columns in table order.
void RunWithUser(SqlStatement&& statement, const UserRecord& u) {
  // The parameter numbers must match the ?1..?8 placeholders of both the INSERT and the UPDATE
  // text.
  statement.Bind(1, std::int64_t{u.contract})
      .Bind(2, static_cast<std::int64_t>(u.kind))
      .Bind(3, u.name)
      .Bind(4, u.domain)
      .Bind(5, u.password)
      .Bind(6, std::int64_t{u.roles})
      .Bind(7, std::int64_t{u.denied_roles})
      .Bind(8, std::int64_t{u.not_in_all})
      .Run();
}

}  // namespace

// Add runs no administrator guard, because inserting a user cannot take away an existing
// administrator.
UserChange UserStore::Add(const UserRecord& u) {
  return database_.Transaction([&](sqlite3* db) {
    if (Exists(db, u.contract, u.kind, u.name)) return UserChange::kExists;
    RunWithUser(SqlStatement(db,
                             "INSERT INTO users (contract, kind, name, domain, password, roles,"
                             " denied_roles, not_in_all) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8);"),
                u);
    return UserChange::kDone;
  });
}

UserChange UserStore::Update(const UserRecord& u) {
  // The WHERE uses ?1 to ?3 and the SET uses ?4 to ?8, so contract, kind and name form the key and
  // are never changed.
  return GuardAdministrators(database_, u.contract, u.kind, u.name, [&](sqlite3* db) {
    RunWithUser(SqlStatement(db,
                             "UPDATE users SET domain = ?4, password = ?5, roles = ?6,"
                             " denied_roles = ?7, not_in_all = ?8"
                             " WHERE contract = ?1 AND kind = ?2 AND name = ?3;"),
                u);
  });
}

// Removing the last effective administrator of a contract that had one is undone and gives
// kLastAdministrator.
UserChange UserStore::Remove(std::int32_t contract, UserKind kind, std::string_view name) {
  return GuardAdministrators(database_, contract, kind, name, [&](sqlite3* db) {
    SqlStatement(db, "DELETE FROM users WHERE contract = ?1 AND kind = ?2 AND name = ?3;")
        .Bind(1, std::int64_t{contract})
        .Bind(2, static_cast<std::int64_t>(kind))
        .Bind(3, name)
        .Run();
  });
}

std::optional<UserRecord> UserStore::Find(std::int32_t contract, UserKind kind,
                                          std::string_view name) {
  // Gives nullopt when no row matches; otherwise only the first row is read.
  return database_.Transaction([&](sqlite3* db) -> std::optional<UserRecord> {
    SqlStatement query(db, (std::string("SELECT ") + kColumns +
                            " FROM users WHERE contract = ?1 AND kind = ?2 AND name = ?3;")
                               .c_str());
    query.Bind(1, std::int64_t{contract}).Bind(2, static_cast<std::int64_t>(kind)).Bind(3, name);
    if (!query.Step()) return std::nullopt;
    return ReadUser(query);
  });
}

// Gives an empty vector when the contract has no users of this kind.
std::vector<UserRecord> UserStore::List(std::int32_t contract, UserKind kind) {
  return database_.Transaction([&](sqlite3* db) {
    SqlStatement query(db, (std::string("SELECT ") + kColumns +
                            " FROM users WHERE contract = ?1 AND kind = ?2 ORDER BY name;")
                               .c_str());
    query.Bind(1, std::int64_t{contract}).Bind(2, static_cast<std::int64_t>(kind));
    std::vector<UserRecord> users;
    while (query.Step()) users.push_back(ReadUser(query));
    return users;
  });
}

}  // namespace kx::mediation_server
