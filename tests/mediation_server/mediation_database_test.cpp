/*
 * Exercises MediationDatabase on a real SQLite file in a private temporary directory. The tests
 * cover schema creation and versioning, settings that persist across reopening, file permissions,
 * migration of a version-1 file, refusal of a newer schema and rollback of a failed transaction.
 * They also check the session store's rule of one live session per number, built on the same
 * database. RunSql writes through a separate raw SQLite connection, so a test can prepare states
 * the class itself would not create before the class opens the file. Each test makes its own file,
 * so tests share no state.
 */
#include "mediation_server/mediation_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "mediation_server/contract_store.h"
#include "mediation_server/session_store.h"
#include "platform/private_temp_dir.h"

namespace kx::mediation_server {
namespace {

// Runs the statements over its own raw connection. A failed open stops only this helper, because
// ASSERT_EQ returns from the function it is in, not from the calling test.
void RunSql(const std::filesystem::path& file, const char* sql) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
  sqlite3_close(raw);
}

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
  // The first instance was destroyed when the inner scope closed, so this second instance on the
  // same file must read the settings back from disk.
  MediationDatabase db(file);
  EXPECT_EQ(db.Setting("ping-interval").value_or(""), "30");
  EXPECT_EQ(db.Setting("name'); DROP TABLE settings; --").value_or(""), "x");
}

TEST(MediationDatabase, OnlyItsOwnerMayReadTheFileAndItsJournals) {
  platform::PrivateTempDir dir;
  const auto file = dir.Path() / "mediation.db";
  const auto mode = [](const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
  };
  // With umask 022 a new file would come out 0644. A 0600 result therefore shows that the class
  // sets the mode itself. The previous mask is restored at the end of the test.
  const mode_t old_mask = umask(022);
  { MediationDatabase db(file); }
  EXPECT_EQ(mode(file), 0600u);
  // A file left readable by others (an older version made it so) is tightened, and the
  // write-ahead log and its index follow the file's mode.
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  // Switching the file to WAL here makes the later write create the -wal and -shm files whose
  // modes are checked below.
  RunSql(file, "PRAGMA journal_mode = WAL;");
  {
    MediationDatabase db(file);
    // A write is needed before the checks, since SQLite creates the -wal and -shm files only once
    // the connection uses them.
    db.SetSetting("x", "y");
    EXPECT_EQ(mode(file), 0600u);
    EXPECT_EQ(mode(file.string() + "-wal"), 0600u);
    EXPECT_EQ(mode(file.string() + "-shm"), 0600u);
  }
  umask(old_mask);
}

TEST(MediationDatabase, MigratesAVersionOneFileAndKeepsItsSettings) {
  platform::PrivateTempDir dir;
  const auto file = dir.Path() / "mediation.db";
  // What the first released service left behind.
  RunSql(file,
         "CREATE TABLE settings (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
         "INSERT INTO settings VALUES ('ping-interval', '45');"
         "PRAGMA user_version = 1;");
  // Opening a version-1 file migrates it to version 2 in place, and the settings row written
  // beforehand must survive.
  MediationDatabase db(file);
  EXPECT_EQ(db.SchemaVersion(), 2);
  EXPECT_EQ(db.Setting("ping-interval").value_or(""), "45");
  ContractStore contracts(db);
  ContractRecord contract;
  contract.number = 5;
  // Adding the same contract number a second time returns false. A contract added without setting
  // auth_type reads back as kAuthUserIdAndPassword.
  EXPECT_TRUE(contracts.Add(contract));
  EXPECT_FALSE(contracts.Add(contract));
  EXPECT_EQ(contracts.Find(5)->auth_type, kAuthUserIdAndPassword);
}

TEST(MediationDatabase, RefusesAFileOfANewerSchema) {
  platform::PrivateTempDir dir;
  const auto file = dir.Path() / "mediation.db";
  // User version 99 is above kSchemaVersion, so the constructor throws instead of opening the
  // file.
  RunSql(file, "PRAGMA user_version = 99;");
  EXPECT_THROW(MediationDatabase{file}, std::runtime_error);
}

TEST(MediationDatabase, AFailedTransactionLeavesNothingBehind) {
  platform::PrivateTempDir dir;
  MediationDatabase db(dir.Path() / "mediation.db");
  // The callback receives the raw connection. Its insert succeeds, then the throw must both roll
  // the insert back and propagate out of Transaction.
  EXPECT_THROW(db.Transaction([](sqlite3* raw) {
    sqlite3_exec(raw, "INSERT INTO settings VALUES ('a', 'b');", nullptr, nullptr, nullptr);
    throw std::runtime_error("halfway");
  }),
               std::runtime_error);
  EXPECT_FALSE(db.Setting("a"));
}

TEST(SessionStore, OneLiveSessionPerNumberAndTheConsultantsEndEndsIt) {
  platform::PrivateTempDir dir;
  MediationDatabase db(dir.Path() / "mediation.db");
  ContractRecord contract;
  contract.number = 5;
  ASSERT_TRUE(ContractStore(db).Add(contract));
  SessionStore sessions(db);
  SessionRecord record;
  record.number = 123456789;
  record.contract = 5;
  record.session_key = "k1";
  // Opening a second session for a number that already has a live one ends the earlier session, so
  // FindLive returns the newer id.
  const std::int64_t first = sessions.Open(record, {});
  record.session_key = "k2";
  const std::int64_t second = sessions.Open(record, {});  // prepared again: the first ends
  EXPECT_TRUE(sessions.Find(first)->ended_at.has_value());
  EXPECT_EQ(sessions.FindLive(123456789)->id, second);

  // An end from the participant side alone leaves the session live, though its info is stored and
  // readable through EndOf. Only the consultant side's end makes IsLive false.
  sessions.MarkEnded(second, SessionStore::kParticipantSide, {"info", "", "", "", "", ""}, 1.0);
  EXPECT_TRUE(sessions.IsLive(123456789));
  sessions.MarkEnded(second, SessionStore::kConsultantSide, {}, 2.0);
  EXPECT_FALSE(sessions.IsLive(123456789));
  EXPECT_EQ(sessions.EndOf(second, SessionStore::kParticipantSide)->info, "info");
}

}  // namespace
}  // namespace kx::mediation_server
