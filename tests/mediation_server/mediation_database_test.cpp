#include "mediation_server/mediation_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/private_temp_dir.h"

namespace kx::mediation_server {
namespace {

TEST(MediationDatabase, CreatesTheSchemaAndKeepsSettingsAcrossOpens) {
  platform::PrivateTempDir dir;
  const auto file = dir.Path() / "mediation.db";
  {
    MediationDatabase db(file);
    EXPECT_EQ(db.SchemaVersion(), MediationDatabase::kSchemaVersion);
    EXPECT_FALSE(db.Setting("ping-interval"));
    db.SetSetting("ping-interval", "30");
    db.SetSetting("name'); DROP TABLE settings; --", "x");  // stays a value
  }
  MediationDatabase db(file);
  EXPECT_EQ(db.Setting("ping-interval").value_or(""), "30");
  EXPECT_EQ(db.Setting("name'); DROP TABLE settings; --").value_or(""), "x");
}

TEST(MediationDatabase, RefusesAFileOfANewerSchema) {
  platform::PrivateTempDir dir;
  const auto file = dir.Path() / "mediation.db";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  sqlite3_exec(raw, "PRAGMA user_version = 99;", nullptr, nullptr, nullptr);
  sqlite3_close(raw);
  EXPECT_THROW(MediationDatabase{file}, std::runtime_error);
}

}  // namespace
}  // namespace kx::mediation_server
