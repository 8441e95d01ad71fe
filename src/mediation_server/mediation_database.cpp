/*
 * Opens the SQLite file behind the service's stores and brings its schema up to date. The
 * constructor first makes the file readable only by its owner, then opens one serialised
 * connection, turns on foreign keys and runs each migration step the file's user_version has not
 * reached. Each step and each Transaction call begins with BEGIN IMMEDIATE, so the write lock is
 * taken at the start and a competing writer waits up to the busy timeout. Execute turns any SQLite
 * error into std::runtime_error, and Rollback never throws, so the first exception is the one that
 * passes on.
 */
#include "mediation_server/mediation_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "mediation_server/sql_statement.h"

namespace kx::mediation_server {
namespace {

// Each entry brings the schema from its index to the next version. Entries are never changed
// once released; a change of the schema is a new entry.
constexpr const char* kMigrations[] = {
    // 1: service settings
    "CREATE TABLE settings (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
    // 2: contracts, their users and start options, profiles, planned and running sessions
    R"sql(
CREATE TABLE contracts (
  number INTEGER PRIMARY KEY,
  name TEXT NOT NULL DEFAULT '',
  auth_type INTEGER NOT NULL,
  trust_claims INTEGER NOT NULL DEFAULT 0,
  directory_domain TEXT NOT NULL DEFAULT '',
  open_roles INTEGER NOT NULL DEFAULT 0,
  participant_authorization INTEGER NOT NULL DEFAULT 0,
  consultant_config TEXT NOT NULL DEFAULT '',
  participant_config TEXT NOT NULL DEFAULT '',
  message TEXT NOT NULL DEFAULT '',
  option_values TEXT NOT NULL DEFAULT '',
  auth_methods TEXT NOT NULL DEFAULT '');
CREATE TABLE start_options (
  id INTEGER PRIMARY KEY,
  contract INTEGER NOT NULL REFERENCES contracts(number) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  second_text TEXT NOT NULL,
  caption TEXT NOT NULL,
  target TEXT NOT NULL,
  first_flag INTEGER NOT NULL,
  focus INTEGER NOT NULL,
  value TEXT NOT NULL);
CREATE TABLE users (
  id INTEGER PRIMARY KEY,
  contract INTEGER NOT NULL REFERENCES contracts(number) ON DELETE CASCADE,
  kind INTEGER NOT NULL,
  name TEXT NOT NULL COLLATE NOCASE,
  domain TEXT NOT NULL DEFAULT '',
  password TEXT NOT NULL DEFAULT '',
  roles INTEGER NOT NULL DEFAULT 0,
  denied_roles INTEGER NOT NULL DEFAULT 0,
  not_in_all INTEGER NOT NULL DEFAULT 0,
  UNIQUE (contract, kind, name));
CREATE TABLE profiles (
  number INTEGER PRIMARY KEY,
  contract INTEGER NOT NULL REFERENCES contracts(number) ON DELETE CASCADE,
  name TEXT NOT NULL COLLATE NOCASE,
  data TEXT NOT NULL,
  UNIQUE (contract, name));
CREATE TABLE planned_sessions (
  number INTEGER PRIMARY KEY,
  contract INTEGER NOT NULL REFERENCES contracts(number) ON DELETE CASCADE,
  consultant TEXT NOT NULL COLLATE NOCASE,
  data TEXT NOT NULL);
CREATE TABLE sessions (
  id INTEGER PRIMARY KEY,
  number INTEGER NOT NULL,
  contract INTEGER NOT NULL REFERENCES contracts(number) ON DELETE CASCADE,
  consultant TEXT NOT NULL,
  password TEXT NOT NULL,
  session_key TEXT NOT NULL,
  ticket TEXT NOT NULL,
  own_connection TEXT NOT NULL,
  profile TEXT NOT NULL,
  eist TEXT NOT NULL,
  eisi TEXT NOT NULL,
  komm TEXT NOT NULL,
  comm TEXT NOT NULL,
  prepared_at REAL NOT NULL,
  started_at REAL,
  ended_at REAL);
CREATE UNIQUE INDEX live_session_number ON sessions (number) WHERE ended_at IS NULL;
CREATE TABLE session_sides (
  session INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
  side INTEGER NOT NULL,
  display_name TEXT NOT NULL DEFAULT '',
  version TEXT NOT NULL DEFAULT '',
  language TEXT NOT NULL DEFAULT '',
  external_ip TEXT NOT NULL DEFAULT '',
  local_ip TEXT NOT NULL DEFAULT '',
  computer TEXT NOT NULL DEFAULT '',
  alias TEXT NOT NULL DEFAULT '',
  windows_version TEXT NOT NULL DEFAULT '',
  user_name TEXT NOT NULL DEFAULT '',
  domain TEXT NOT NULL DEFAULT '',
  domain_flag INTEGER NOT NULL DEFAULT 0,
  connection_role TEXT NOT NULL DEFAULT '',
  protocol TEXT NOT NULL DEFAULT '',
  started_at REAL,
  ended_at REAL,
  info TEXT NOT NULL DEFAULT '',
  eisi TEXT NOT NULL DEFAULT '',
  eist TEXT NOT NULL DEFAULT '',
  komm TEXT NOT NULL DEFAULT '',
  comm TEXT NOT NULL DEFAULT '',
  recording TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (session, side));
)sql",
};
// One migration per schema version: adding an entry without raising kSchemaVersion, or the
// reverse, fails to compile.
static_assert(std::size(kMigrations) == MediationDatabase::kSchemaVersion);

// The file holds session keys, tickets and planned sessions' passwords: only the service's
// own user may read it. SQLite gives its journal, -wal and -shm files the database file's
// mode, so the file is made (or tightened) before SQLite opens it.
void MakePrivate(const std::filesystem::path& file) {
  // O_NOFOLLOW makes the open fail when the path's last component is a symbolic link; the mode
  // 0600 applies only when the file is created here.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    throw std::runtime_error("database " + file.string() + ": " + std::strerror(errno));
  }
  struct stat status {};
  // A mode with no group or other bits is left as it is; otherwise only the owner bits are kept,
  // so 0644 becomes 0600. A failed fstat skips fchmod and fails the call.
  const bool ok = fstat(fd, &status) == 0 &&
                  ((status.st_mode & 077) == 0 || fchmod(fd, status.st_mode & 0700) == 0);
  // Saved before close, which may overwrite errno.
  const int error = errno;
  ::close(fd);
  if (!ok) throw std::runtime_error("database " + file.string() + ": " + std::strerror(error));
}

}  // namespace

MediationDatabase::MediationDatabase(const std::filesystem::path& file) {
  MakePrivate(file);
  // SQLITE_OPEN_FULLMUTEX puts the connection in serialized mode; the class's own mutex still
  // keeps each transaction's statements together.
  if (sqlite3_open_v2(file.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite may hand back a connection even when opening fails, and it must still be closed; db_
    // stays null only when SQLite could not allocate one.
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("database " + file.string() + ": " + message);
  }
  // When another connection to the same file holds a lock, statements wait up to 5000 ms before
  // failing with SQLITE_BUSY.
  sqlite3_busy_timeout(db_, 5000);
  try {
    // SQLite leaves foreign keys off on each new connection, so without this the schema's ON
    // DELETE CASCADE clauses would not run.
    Execute("PRAGMA foreign_keys = ON;");
    Migrate();
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
}

MediationDatabase::~MediationDatabase() { sqlite3_close(db_); }

// A file SQLite has just created reports 0, so Migrate then runs every entry of kMigrations.
int MediationDatabase::SchemaVersion() {
  const std::lock_guard lock(mutex_);
  SqlStatement query(db_, "PRAGMA user_version;");
  query.Step();
  return static_cast<int>(query.Int(0));
}

std::optional<std::string> MediationDatabase::Setting(std::string_view name) {
  return Transaction([&](sqlite3* db) -> std::optional<std::string> {
    SqlStatement query(db, "SELECT value FROM settings WHERE name = ?1;");
    query.Bind(1, name);
    if (!query.Step()) return std::nullopt;
    return query.Text(0);
  });
}

void MediationDatabase::SetSetting(std::string_view name, std::string_view value) {
  Transaction([&](sqlite3* db) {
    // Inserts the name, or replaces its value when the name already exists, since the name is the
    // table's primary key.
    SqlStatement(db,
                 "INSERT INTO settings (name, value) VALUES (?1, ?2) "
                 "ON CONFLICT(name) DO UPDATE SET value = excluded.value;")
        .Bind(1, name)
        .Bind(2, value)
        .Run();
  });
}

void MediationDatabase::Migrate() {
  const int version = SchemaVersion();
  // A file migrated by a newer service is refused rather than opened, since this code does not
  // know its tables.
  if (version > kSchemaVersion) {
    throw std::runtime_error("database schema version " + std::to_string(version) +
                             " is newer than this service (" + std::to_string(kSchemaVersion) +
                             ")");
  }
  // From version 0 this runs kMigrations[0] and then kMigrations[1], setting user_version to 1 and
  // then 2. Each step commits on its own, so a failure leaves the file at the last completed
  // version, and the next open resumes there.
  for (int v = version; v < kSchemaVersion; ++v) {
    Execute("BEGIN IMMEDIATE;");
    try {
      Execute(kMigrations[v]);
      // Set inside the same transaction as the step's SQL, so the version number and the tables
      // change together.
      Execute(("PRAGMA user_version = " + std::to_string(v + 1) + ";").c_str());
      Execute("COMMIT;");
    } catch (...) {
      Rollback();
      throw;
    }
  }
}

// sqlite3_exec runs every statement in the text, which the second migration needs for its several
// CREATE statements.
void MediationDatabase::Execute(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown error";
    // SQLite allocates the message, so it is copied before being freed.
    sqlite3_free(error);
    throw std::runtime_error("database: " + message);
  }
}

// The result is ignored: this runs while an exception is already on its way, and that exception is
// the one reported.
void MediationDatabase::Rollback() noexcept {
  sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
}

}  // namespace kx::mediation_server
