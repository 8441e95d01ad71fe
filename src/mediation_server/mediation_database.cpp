#include "mediation_server/mediation_database.h"

#include <sqlite3.h>

#include <stdexcept>

namespace kx::mediation_server {
namespace {

// Each entry brings the schema from its index to the next version.
constexpr const char* kMigrations[] = {
    "CREATE TABLE settings (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
};
static_assert(std::size(kMigrations) == MediationDatabase::kSchemaVersion);

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail();
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void Bind(int index, std::string_view text) {
    if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
      Fail();
    }
  }
  // True while a row is available.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail();
    return false;
  }
  std::string Text(int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
  }
  int Int(int column) { return sqlite3_column_int(stmt_, column); }

 private:
  [[noreturn]] void Fail() { throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db_)); }

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

MediationDatabase::MediationDatabase(const std::filesystem::path& file) {
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("database " + file.string() + ": " + message);
  }
  sqlite3_busy_timeout(db_, 5000);
  try {
    Execute("PRAGMA foreign_keys = ON;");
    Migrate();
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
}

MediationDatabase::~MediationDatabase() { sqlite3_close(db_); }

int MediationDatabase::SchemaVersion() {
  const std::lock_guard lock(mutex_);
  Statement query(db_, "PRAGMA user_version;");
  query.Step();
  return query.Int(0);
}

std::optional<std::string> MediationDatabase::Setting(std::string_view name) {
  const std::lock_guard lock(mutex_);
  Statement query(db_, "SELECT value FROM settings WHERE name = ?1;");
  query.Bind(1, name);
  if (!query.Step()) return std::nullopt;
  return query.Text(0);
}

void MediationDatabase::SetSetting(std::string_view name, std::string_view value) {
  const std::lock_guard lock(mutex_);
  Statement update(db_,
                   "INSERT INTO settings (name, value) VALUES (?1, ?2) "
                   "ON CONFLICT(name) DO UPDATE SET value = excluded.value;");
  update.Bind(1, name);
  update.Bind(2, value);
  update.Step();
}

void MediationDatabase::Migrate() {
  const int version = SchemaVersion();
  if (version > kSchemaVersion) {
    throw std::runtime_error("database schema version " + std::to_string(version) +
                             " is newer than this service (" + std::to_string(kSchemaVersion) + ")");
  }
  for (int v = version; v < kSchemaVersion; ++v) {
    Execute("BEGIN IMMEDIATE;");
    try {
      Execute(kMigrations[v]);
      Execute(("PRAGMA user_version = " + std::to_string(v + 1) + ";").c_str());
      Execute("COMMIT;");
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
      throw;
    }
  }
}

void MediationDatabase::Execute(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("database: " + message);
  }
}

}  // namespace kx::mediation_server
