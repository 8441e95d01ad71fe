#pragma once
// The contracts the service knows and the start options each offers at sign-in.
//
// A contract fixes how its consultants sign in (the authorisation type) and which claims the
// service believes: directory-group (type 3) and directory-user (type 4) claims only when
// trust_claims is set, optionally only from one directory domain; sign-in without credentials
// (type 0) grants open_roles, so a type-0 contract without open roles lets nobody in.
//
// Thread-safe through the database. Records are copies.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mediation/objects/role_set_text.h"
#include "mediation/objects/start_option.h"
#include "mediation_server/mediation_database.h"

namespace kx::mediation_server {

// The authorisation types a contract may name.
inline constexpr std::int32_t kAuthNone = 0;
inline constexpr std::int32_t kAuthPassword = 1;
inline constexpr std::int32_t kAuthUserIdAndPassword = 2;
inline constexpr std::int32_t kAuthDirectoryGroups = 3;
inline constexpr std::int32_t kAuthDirectoryUser = 4;

struct ContractRecord {
  std::int32_t number = 0;
  std::string name;
  std::int32_t auth_type = kAuthUserIdAndPassword;
  bool trust_claims = false;
  std::string directory_domain;  // NetBIOS name; empty: claims of any domain
  mediation::RoleSet open_roles = 0;
  bool participant_authorization = false;  // result 449
  std::string consultant_config;           // given at the consultant's authorisation
  std::string participant_config;          // given to a participant that joins
  std::string message;                     // shown with the start options
  std::string option_values;               // string map text, result 416
  std::string auth_methods;                // string map text, result 448
};

class ContractStore {
 public:
  // database must outlive the store.
  explicit ContractStore(MediationDatabase& database) : database_(database) {}

  // False when a contract of that number exists already.
  bool Add(const ContractRecord& contract);
  std::optional<ContractRecord> Find(std::int32_t number);

  // Appends an option; the options keep the order in which they were added. False when the
  // contract is unknown.
  bool AddStartOption(std::int32_t contract, const mediation::TStartOption& option);
  std::vector<mediation::TStartOption> StartOptions(std::int32_t contract);

 private:
  MediationDatabase& database_;
};

}  // namespace kx::mediation_server
