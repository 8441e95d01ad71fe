#pragma once
// The profiles of the contracts, kept as the profile texts the consultant program exchanges.
//
// A profile belongs to one contract and is named uniquely in it (without regard to case); the
// store gives it its number. Update and removal find the profile by a key that is its name or,
// when no profile has that name, its number in decimal, since the consultant program keeps
// profiles by name and does not always know their numbers.
//
// Thread-safe through the database; each operation is one transaction.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "mediation/objects/profil.h"
#include "mediation_server/mediation_database.h"

namespace kx::mediation_server {

enum class ProfileChange { kDone, kExists, kUnknown };

class ProfileStore {
 public:
  // database must outlive the store.
  explicit ProfileStore(MediationDatabase& database) : database_(database) {}

  // Stores the profile under a new number, with the contract and number fields set to the
  // stored values; nothing when its name is taken in the contract.
  std::optional<std::int32_t> Insert(std::int32_t contract, mediation::TProfil profile);
  // Replaces the profile found by key (it keeps its number); kExists when the new name
  // belongs to another profile of the contract.
  ProfileChange Update(std::int32_t contract, std::string_view key, mediation::TProfil profile);
  ProfileChange Remove(std::int32_t contract, std::string_view key);

  // In the order of their numbers.
  std::vector<mediation::TProfil> List(std::int32_t contract);
  std::optional<mediation::TProfil> Find(std::int32_t contract, std::string_view name);

 private:
  MediationDatabase& database_;
};

}  // namespace kx::mediation_server
