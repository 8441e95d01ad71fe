#pragma once
// The users of the contracts: named users with a password, password-only users, directory
// groups and directory user names, each with granted and denied roles.
//
// Users are identified by (contract, kind, name); names compare without regard to case. A
// change that would leave a contract that had an effective administrator (role 0 granted and
// not denied) without one is refused, so an administrator cannot lock the contract out of its
// user management.
//
// Thread-safe through the database; each operation is one transaction. Records are copies.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mediation/objects/role_set_text.h"
#include "mediation_server/mediation_database.h"

namespace kx::mediation_server {

enum class UserKind : std::int32_t {
  kPassword = 1,        // authorisation type 1: the name is only a label
  kNamed = 2,           // type 2: user ID and password
  kDirectoryGroup = 3,  // type 3: the name is the group text, domain the domain text
  kDirectoryUser = 4,   // type 4: the name is the Windows user name
};

inline constexpr mediation::RoleSet kAdminRole = 1u << 0;

// The two group texts that stand for no directory group: every user of the directory, and
// every user from outside it. Each directory-group contract has both; they cannot be removed.
inline constexpr std::string_view kAllUsersGroup = "ALL_DF72A621D66D4D4980962D8AEA159B1C";
inline constexpr std::string_view kExternalUsersGroup = "EXTERNAL_C3AFA5B885604B6B99EAD711DCB27447";

struct UserRecord {
  std::int32_t contract = 0;
  UserKind kind = UserKind::kNamed;
  std::string name;
  std::string domain;
  std::string password;  // a PasswordHasher record; empty where the kind has none
  mediation::RoleSet roles = 0;
  mediation::RoleSet denied_roles = 0;
  bool not_in_all = false;

  mediation::RoleSet EffectiveRoles() const { return roles & ~denied_roles; }
};

enum class UserChange { kDone, kExists, kUnknown, kLastAdministrator };

class UserStore {
 public:
  // database must outlive the store.
  explicit UserStore(MediationDatabase& database) : database_(database) {}

  UserChange Add(const UserRecord& user);  // kExists when the name is taken
  // Replaces every field of the user named like `user`.
  UserChange Update(const UserRecord& user);
  UserChange Remove(std::int32_t contract, UserKind kind, std::string_view name);

  std::optional<UserRecord> Find(std::int32_t contract, UserKind kind, std::string_view name);
  // Ordered by name.
  std::vector<UserRecord> List(std::int32_t contract, UserKind kind);

 private:
  MediationDatabase& database_;
};

}  // namespace kx::mediation_server
