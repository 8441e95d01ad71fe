#pragma once
// The mediation service's storage: one SQLite file whose schema carries its version
// (PRAGMA user_version) and is brought up to date when opened. Every statement binds its
// values as parameters; no outside text is ever put into SQL.
//
// One connection serialised by a mutex; the service's request threads share it.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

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

  static constexpr int kSchemaVersion = 1;
  int SchemaVersion();

  // Service settings (name/value); nothing when unset.
  std::optional<std::string> Setting(std::string_view name);
  void SetSetting(std::string_view name, std::string_view value);

 private:
  void Migrate();
  void Execute(const char* sql);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace kx::mediation_server
