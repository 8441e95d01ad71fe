/*
 * Registers four RPC handlers that manage the users of the caller's own contract. Each handler
 * runs inside AsAdministrator, which holds the caller's mutex for the whole call, checks the admin
 * role and the session number, and picks the user kind from the caller's authorisation type.
 * ReadUser turns the sent key/value text into a UserRecord plus the decoded password digest. The
 * handler hashes the digest where needed and passes the record to the UserStore, and Refuse turns
 * the store's UserChange result into a refusal exception. GetUsers instead lists the stored
 * records and writes each one back as key/value text through UserText.
 */
#include "mediation_server/user_operations.h"

#include "foundation/s_string_list.h"
#include "foundation/string_string_map.h"
#include "foundation/text_trim.h"
#include "mediation/objects/role_set_text.h"
#include "mediation/rpc/vm_server_numbers.h"
#include "mediation_server/call_parameters.h"
#include "mediation_server/caller_state.h"
#include "mediation_server/password_digest.h"
#include "mediation_server/refusals.h"
#include "mediation_server/text_case.h"

namespace kx::mediation_server {

namespace vms = mediation::vms;

namespace {

using foundation::TIntStringMap;
using foundation::TStringStringMap;

// Matches either pseudo-group text with ASCII letters in any case, the same folding the store uses
// for names.
bool IsPseudoGroup(std::string_view name) {
  return SameTextIgnoringCase(name, kAllUsersGroup) ||
         SameTextIgnoringCase(name, kExternalUsersGroup);
}

// Only the user ID/password and directory-group authorisation types have user management. Any
// other type is refused here, before work runs and so before any parameter is read.
UserKind KindOf(const CallerState& caller) {
  if (caller.auth_type == kAuthUserIdAndPassword) return UserKind::kNamed;
  if (caller.auth_type == kAuthDirectoryGroups) return UserKind::kDirectoryGroup;
  throw refusal::NoUserManagement();
}

// Only an EConvertError from parsing the role text becomes a BadData refusal naming the roles
// field; any other exception passes through unchanged.
mediation::RoleSet Roles(const TStringStringMap& map, const char* key) {
  try {
    return mediation::RoleSetFromText(map.Lookup(key));
  } catch (const foundation::EConvertError&) {
    throw refusal::BadData("Rollen");
  }
}

// The user of parameter 446; `password` is the digest as sent (empty when none).
struct SentUser {
  UserRecord record;
  // Holds the decoded digest, or stays empty when "password" was sent empty. InsertUser demands it
  // for named users, and UpdateUser reads empty as keeping the stored hash.
  std::string digest;
};

// The contract is always taken from the caller, never from the sent text, so an administrator can
// only address users of its own contract.
SentUser ReadUser(const TIntStringMap& params, const CallerState& caller, UserKind kind) {
  TStringStringMap map;
  try {
    // Text that is not a valid key/value map is refused as bad user data.
    map = TStringStringMap::CreateFromString(TextParameter(params, vms::kUserData));
  } catch (const foundation::EParseException&) {
    throw refusal::BadData("Benutzerdaten");
  }
  SentUser sent;
  UserRecord& u = sent.record;
  u.contract = caller.contract;
  u.kind = kind;
  u.roles = Roles(map, "roles");
  u.denied_roles = Roles(map, "negRoles");
  if (kind == UserKind::kNamed) {
    // Blanks are trimmed before the length check below, so a name made only of blanks is refused
    // as empty.
    u.name = std::string(foundation::TrimBlanks(map.Lookup("kennung")));
    const std::string digest_text = map.Lookup("password");
    // An empty digest text is not decoded; each handler decides what an empty password means.
    if (!digest_text.empty()) {
      const auto digest = DecodePasswordDigest(digest_text);
      if (!digest) throw refusal::BadData("Passwort");
      sent.digest = *digest;
    }
  } else {
    // Directory groups take their name from "ADGroup" and also carry a domain. Named users keep
    // domain empty and not_in_all false.
    u.name = std::string(foundation::TrimBlanks(map.Lookup("ADGroup")));
    u.domain = map.Lookup("domainname");
    // The flag is set only for exactly "1", and never for a pseudo-group, whatever the request
    // says.
    u.not_in_all = map.Lookup("gehoertNichtZuAlle") == "1" && !IsPseudoGroup(u.name);
  }
  // Example: an empty name, or one of kMaxShortText + 1 characters, is refused. The domain has the
  // same upper bound but may be empty.
  if (u.name.empty() || u.name.size() > kMaxShortText || u.domain.size() > kMaxShortText) {
    throw refusal::BadData("Benutzername");
  }
  return sent;
}

// The stored hash is never sent back: for named users "password" is always written empty.
std::string UserText(const UserRecord& u) {
  TStringStringMap map;
  if (u.kind == UserKind::kNamed) {
    map.Put("kennung", u.name);
    map.Put("password", "");
  } else {
    map.Put("ADGroup", u.name);
    map.Put("domainname", u.domain);
    map.Put("gehoertNichtZuAlle", u.not_in_all ? "1" : "0");
  }
  map.Put("roles", mediation::RoleSetToText(u.roles));
  map.Put("negRoles", mediation::RoleSetToText(u.denied_roles));
  return map.SaveToString();
}

// kDone returns normally; each other result throws the matching refusal, with the user's name
// where that refusal takes one.
void Refuse(UserChange change, std::string_view name) {
  switch (change) {
    case UserChange::kDone:
      return;
    case UserChange::kExists:
      throw refusal::UserExists(name);
    case UserChange::kUnknown:
      throw refusal::UnknownUser(name);
    case UserChange::kLastAdministrator:
      throw refusal::LastAdministrator();
  }
}

// The admin's caller, locked, checked: role, own number, a contract with user management.
template <class Work>
TIntStringMap AsAdministrator(const TIntStringMap& params, const CallContext& call, Work work) {
  // The lock is held until work returns, so anyone else taking the same mutex waits while the
  // checks and the store call run.
  CallerState& caller = *call.caller;
  const std::lock_guard lock(caller.mutex);
  RequireRole(caller, kRoleAdmin);
  // The session number sent must be the caller's own.
  RequireOwnNumber(caller, IntParameter(params, vms::kSessionNumber));
  return work(caller, KindOf(caller));
}

}  // namespace

void RegisterUserOperations(RpcServer& server, ServiceContext& ctx) {
  // A named user must come with a digest, and only ctx.hasher's hash of it is stored. Directory
  // groups have no password, so record.password stays empty.
  server.Register(vms::kInsertUser, [&ctx](const TIntStringMap& params, const CallContext& call) {
    return AsAdministrator(params, call, [&](const CallerState& caller, UserKind kind) {
      SentUser sent = ReadUser(params, caller, kind);
      if (kind == UserKind::kNamed) {
        if (sent.digest.empty()) throw refusal::BadData("Passwort");
        sent.record.password = ctx.hasher.Hash(sent.digest);
      }
      Refuse(ctx.users.Add(sent.record), sent.record.name);
      return TIntStringMap{};
    });
  });

  server.Register(vms::kUpdateUser, [&ctx](const TIntStringMap& params, const CallContext& call) {
    return AsAdministrator(params, call, [&](const CallerState& caller, UserKind kind) {
      SentUser sent = ReadUser(params, caller, kind);
      // The lookup uses the store's case-insensitive name match.
      const auto stored = ctx.users.Find(caller.contract, kind, sent.record.name);
      if (!stored) throw refusal::UnknownUser(sent.record.name);
      // The stored spelling replaces the sent one, so an update sent with different letter case
      // keeps the name as it was stored.
      sent.record.name = stored->name;
      // An empty digest keeps the stored hash; otherwise the new digest is hashed.
      sent.record.password = sent.digest.empty() ? stored->password : ctx.hasher.Hash(sent.digest);
      Refuse(ctx.users.Update(sent.record), sent.record.name);
      return TIntStringMap{};
    });
  });

  server.Register(vms::kDeleteUser, [&ctx](const TIntStringMap& params, const CallContext& call) {
    return AsAdministrator(params, call, [&](const CallerState& caller, UserKind kind) {
      const SentUser sent = ReadUser(params, caller, kind);
      const std::string& name = sent.record.name;
      // The name is compared without case, as the store compares names, so a differently cased
      // spelling of one's own name is still refused.
      if (kind == UserKind::kNamed && SameTextIgnoringCase(name, caller.identity)) {
        throw refusal::DeletingOneself();
      }
      // The two pseudo-groups cannot be deleted, in any letter case.
      if (kind == UserKind::kDirectoryGroup && IsPseudoGroup(name)) {
        throw refusal::ProtectedGroup();
      }
      Refuse(ctx.users.Remove(caller.contract, kind, name), name);
      return TIntStringMap{};
    });
  });

  server.Register(vms::kGetUsers, [&ctx](const TIntStringMap& params, const CallContext& call) {
    return AsAdministrator(params, call, [&](const CallerState& caller, UserKind kind) {
      foundation::TSStringList list;
      // Lists only users of the caller's kind, in the store's name order, with each user as one
      // line of the list.
      for (const UserRecord& user : ctx.users.List(caller.contract, kind)) {
        list.Add(UserText(user));
      }
      return MakeResults({{vms::kUsers, list.SaveToString()}});
    });
  });
}

}  // namespace kx::mediation_server
