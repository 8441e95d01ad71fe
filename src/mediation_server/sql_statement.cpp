/*
 * Wraps one sqlite3_stmt for its lifetime: it is prepared in the constructor and finalized in the
 * destructor, with chained binds, stepping and column reads in between. Every unsuccessful SQLite
 * code becomes a runtime_error carrying the connection's message.
 */
#include "mediation_server/sql_statement.h"

#include <sqlite3.h>

#include <stdexcept>

namespace kx::mediation_server {

SqlStatement::SqlStatement(sqlite3* db, const char* sql) : db_(db) {
  // Length -1 reads sql up to its terminating NUL.
  if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail();
}

SqlStatement::~SqlStatement() { sqlite3_finalize(stmt_); }

SqlStatement& SqlStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the bind.
  if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
      SQLITE_OK) {
    Fail();
  }
  return *this;
}

SqlStatement& SqlStatement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail();
  return *this;
}

SqlStatement& SqlStatement::Bind(int index, double value) {
  if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) Fail();
  return *this;
}

SqlStatement& SqlStatement::Bind(int index, std::optional<double> value) {
  if (value) return Bind(index, *value);
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) Fail();
  return *this;
}

bool SqlStatement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  // SQLITE_ROW gives true and SQLITE_DONE gives false. Busy, constraint or any other code throws.
  if (rc != SQLITE_DONE) Fail();
  return false;
}

void SqlStatement::Run() {
  while (Step()) {
  }
}

std::string SqlStatement::Text(int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // The byte count is read after the text so the length matches it. Embedded NULs are kept, and
  // NULL gives an empty string.
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
              : std::string();
}

std::int64_t SqlStatement::Int(int column) { return sqlite3_column_int64(stmt_, column); }

double SqlStatement::Double(int column) { return sqlite3_column_double(stmt_, column); }

std::optional<double> SqlStatement::OptionalDouble(int column) {
  if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
  return Double(column);
}

void SqlStatement::Fail() {
  throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db_));
}

std::int64_t LastInsertId(sqlite3* db) { return sqlite3_last_insert_rowid(db); }

}  // namespace kx::mediation_server
