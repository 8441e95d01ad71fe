#pragma once
// One prepared SQLite statement. Values are always bound as parameters (?1, ?2, ...), so no
// text from outside ever becomes part of the SQL.
//
// Every failure throws std::runtime_error with SQLite's message. The statement belongs to the
// thread that holds the database (MediationDatabase::Transaction) and lives within that call.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kx::mediation_server {

class SqlStatement {
 public:
  // sql is a literal of the calling code.
  SqlStatement(sqlite3* db, const char* sql);
  ~SqlStatement();
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  // Indexes count from 1, as in the SQL text. Returns *this so binds can be chained.
  SqlStatement& Bind(int index, std::string_view text);
  SqlStatement& Bind(int index, std::int64_t value);
  SqlStatement& Bind(int index, double value);
  SqlStatement& Bind(int index, std::optional<double> value);  // NULL when empty

  // True while a row is available; false once the statement is done.
  bool Step();
  // Runs a statement that returns no rows.
  void Run();

  std::string Text(int column);
  std::int64_t Int(int column);
  double Double(int column);
  std::optional<double> OptionalDouble(int column);  // empty for NULL

 private:
  [[noreturn]] void Fail();

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// The rowid of the last row inserted through the connection.
std::int64_t LastInsertId(sqlite3* db);

}  // namespace kx::mediation_server
