#pragma once
// The mediation service's storage: one SQLite file whose schema carries its version
// (PRAGMA user_version) and is brought up to date when opened (see docs/mediation-service.md
// for the tables). Every statement binds its values as parameters; no outside text is ever
// put into SQL.
//
// One connection serialised by a mutex; the service's request threads share it. The stores
// (contract_store.h and its siblings) reach it only through Transaction, so each of their
// operations is atomic. Slow work (password hashing) stays outside a transaction.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

struct sqlite3;

namespace kx::mediation_server {

class MediationDatabase {
 public:
  // Opens or creates the file and migrates it. Throws std::runtime_error with SQLite's
  // message, also for a file made by a newer version of the service.
  explicit MediationDatabase(const std::filesystem::path& file);
  ~MediationDatabase();
  MediationDatabase(const MediationDatabase&) = delete;
  MediationDatabase& operator=(const MediationDatabase&) = delete;

  static constexpr int kSchemaVersion = 2;
  int SchemaVersion();

  // Service settings (name/value); nothing when unset.
  std::optional<std::string> Setting(std::string_view name);
  void SetSetting(std::string_view name, std::string_view value);

  // Runs work(sqlite3*) with the connection to itself inside one transaction: committed when
  // work returns, rolled back when it throws (the exception passes on). Must not nest.
  template <class Work>
  auto Transaction(Work&& work) -> decltype(work(static_cast<sqlite3*>(nullptr))) {
    const std::lock_guard lock(mutex_);
    Execute("BEGIN IMMEDIATE;");
    try {
      if constexpr (std::is_void_v<decltype(work(db_))>) {
        work(db_);
        Execute("COMMIT;");
      } else {
        auto result = work(db_);
        Execute("COMMIT;");
        return result;
      }
    } catch (...) {
      Rollback();
      throw;
    }
  }

 private:
  void Migrate();
  void Execute(const char* sql);
  void Rollback() noexcept;

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace kx::mediation_server
