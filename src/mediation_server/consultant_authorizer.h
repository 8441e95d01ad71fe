#pragma once
// Checks the authorisation data of a consultant's sign-in against the contract and its users,
// by the contract's authorisation type:
//   0  no credentials: the contract's open roles, refused when it has none;
//   1  "password": a password digest that one of the contract's password users has;
//   2  "kennung" and "password": a named user and that user's password digest;
//   3  "domainname" and "0", "1", ...: directory groups; only for contracts that trust claims;
//   4  "username" and "domainname": a directory user name; only for contracts that trust claims.
// Other types are refused. Digests are accepted in either Base64 alphabet.
//
// Password guessing is slowed per account and per client address with the failure throttle;
// while a key must wait, the attempt is refused at once without being checked.
//
// Directory groups: a claimed group matches a stored one by its GUID ("name={GUID};CN=...")
// or, without one, by its whole text. The roles of the matched groups apply, together with
// those of "all users" unless a matched group is excluded from it. A claim from a domain other
// than the contract's directory domain (when one is set) counts as external and gets only the
// roles of "all external users". A group sign-in that ends with no role is refused.
//
// Thread-safe; the hashing runs outside the database's lock.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/string_string_map.h"
#include "mediation/objects/role_set_text.h"
#include "mediation_server/contract_store.h"
#include "mediation_server/failure_throttle.h"
#include "mediation_server/password_hasher.h"
#include "mediation_server/user_store.h"

namespace kx::mediation_server {

struct Authorisation {
  std::string identity;             // user ID (type 2) or Windows user name (type 4)
  std::vector<std::string> groups;  // matched directory groups (type 3)
  mediation::RoleSet roles = 0;     // granted and not denied
};

class ConsultantAuthorizer {
 public:
  static constexpr std::size_t kMaxClaimedGroups = 1000;

  // All must outlive the authorizer. Hashes once, for the timing of unknown user IDs.
  ConsultantAuthorizer(UserStore& users, const PasswordHasher& hasher, FailureThrottle& throttle);

  // Throws the service's refusals (refusals.h).
  Authorisation Authorize(const ContractRecord& contract, const foundation::TStringStringMap& data,
                          std::string_view peer_address);

 private:
  Authorisation ByPassword(const ContractRecord& contract, const foundation::TStringStringMap& data,
                           std::string_view peer_address);
  Authorisation ByUserId(const ContractRecord& contract, const foundation::TStringStringMap& data,
                         std::string_view peer_address);
  Authorisation ByGroups(const ContractRecord& contract, const foundation::TStringStringMap& data);
  Authorisation ByDirectoryUser(const ContractRecord& contract,
                                const foundation::TStringStringMap& data);

  UserStore& users_;
  const PasswordHasher& hasher_;
  FailureThrottle& throttle_;
  // Checked against when a user ID is unknown, so that the answer takes as long as for a
  // known one.
  const std::string unknown_user_record_;
};

}  // namespace kx::mediation_server
