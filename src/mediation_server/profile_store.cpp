/*
 * Keeps profiles in the profiles table, one row per profile with its contract, name and saved
 * text, each operation in one transaction. Insert adds a row to get its number from the database.
 * Store then writes the text again with the contract and number fields set, so the text and the
 * columns agree. Update and Remove resolve a key through NumberByKey, which tries the key as a
 * name first and as a decimal number second.
 */
#include "mediation_server/profile_store.h"

#include "foundation/int_text.h"
#include "mediation_server/sql_statement.h"

namespace kx::mediation_server {
namespace {

std::optional<std::int64_t> NumberByName(sqlite3* db, std::int32_t contract,
                                         std::string_view name) {
  SqlStatement query(db, "SELECT number FROM profiles WHERE contract = ?1 AND name = ?2;");
  query.Bind(1, std::int64_t{contract}).Bind(2, name);
  if (!query.Step()) return std::nullopt;
  return query.Int(0);
}

// The name wins: key "12" finds a profile named "12" before profile number 12. A number only
// counts when it is positive and belongs to the contract, so a number from another contract comes
// back as unknown.
std::optional<std::int64_t> NumberByKey(sqlite3* db, std::int32_t contract, std::string_view key) {
  if (const auto number = NumberByName(db, contract, key)) return number;
  const auto number = foundation::TryStrToInt(key);
  if (!number || *number <= 0) return std::nullopt;
  SqlStatement query(db, "SELECT 1 FROM profiles WHERE contract = ?1 AND number = ?2;");
  query.Bind(1, std::int64_t{contract}).Bind(2, std::int64_t{*number});
  if (!query.Step()) return std::nullopt;
  return *number;
}

// Overwrites the profile's contract and number fields before saving, so the stored text carries
// the stored values whatever the caller's text said. The row is matched by number alone; callers
// have already tied that number to the contract.
void Store(sqlite3* db, std::int64_t number, std::int32_t contract, mediation::TProfil& profile) {
  profile.contract_number = contract;
  profile.profile_number = static_cast<std::int32_t>(number);
  SqlStatement(db, "UPDATE profiles SET name = ?2, data = ?3 WHERE number = ?1;")
      .Bind(1, number)
      .Bind(2, profile.name)
      .Bind(3, profile.SaveToString())
      .Run();
}

}  // namespace

std::optional<std::int32_t> ProfileStore::Insert(std::int32_t contract,
                                                 mediation::TProfil profile) {
  return database_.Transaction([&](sqlite3* db) -> std::optional<std::int32_t> {
    if (NumberByName(db, contract, profile.name)) return std::nullopt;
    // Inserted with empty data first, because the number is known only after the insert.
    SqlStatement(db, "INSERT INTO profiles (contract, name, data) VALUES (?1, ?2, '');")
        .Bind(1, std::int64_t{contract})
        .Bind(2, profile.name)
        .Run();
    const std::int64_t number = LastInsertId(db);
    Store(db, number, contract, profile);
    return static_cast<std::int32_t>(number);
  });
}

ProfileChange ProfileStore::Update(std::int32_t contract, std::string_view key,
                                   mediation::TProfil profile) {
  return database_.Transaction([&](sqlite3* db) {
    const auto number = NumberByKey(db, contract, key);
    if (!number) return ProfileChange::kUnknown;
    // A profile may keep its own name. A name held by another profile of the contract gives
    // kExists and writes nothing: renaming profile 3 to the name of profile 5 is refused.
    const auto holder = NumberByName(db, contract, profile.name);
    if (holder && *holder != *number) return ProfileChange::kExists;
    Store(db, *number, contract, profile);
    return ProfileChange::kDone;
  });
}

ProfileChange ProfileStore::Remove(std::int32_t contract, std::string_view key) {
  return database_.Transaction([&](sqlite3* db) {
    const auto number = NumberByKey(db, contract, key);
    if (!number) return ProfileChange::kUnknown;
    // Deleted by number alone, which NumberByKey has already confined to the contract.
    SqlStatement(db, "DELETE FROM profiles WHERE number = ?1;").Bind(1, *number).Run();
    return ProfileChange::kDone;
  });
}

std::vector<mediation::TProfil> ProfileStore::List(std::int32_t contract) {
  return database_.Transaction([&](sqlite3* db) {
    SqlStatement query(db, "SELECT data FROM profiles WHERE contract = ?1 ORDER BY number;");
    query.Bind(1, std::int64_t{contract});
    std::vector<mediation::TProfil> profiles;
    while (query.Step()) profiles.push_back(*mediation::TProfil::CreateFromString(query.Text(0)));
    return profiles;
  });
}

// Looks up by exact name only, never by number.
std::optional<mediation::TProfil> ProfileStore::Find(std::int32_t contract, std::string_view name) {
  return database_.Transaction([&](sqlite3* db) -> std::optional<mediation::TProfil> {
    SqlStatement query(db, "SELECT data FROM profiles WHERE contract = ?1 AND name = ?2;");
    query.Bind(1, std::int64_t{contract}).Bind(2, name);
    if (!query.Step()) return std::nullopt;
    return *mediation::TProfil::CreateFromString(query.Text(0));
  });
}

}  // namespace kx::mediation_server
