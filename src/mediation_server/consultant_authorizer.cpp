/*
 * Turns a consultant's sign-in data into an Authorisation by switching on the contract's
 * authorisation type. The password checks (types 1 and 2) first ask the failure throttle under an
 * account key and a client-address key. They then record a failure or a success under both keys,
 * so a refused attempt slows later guesses on that account and from that address alike. The
 * directory checks (types 3 and 4) use no throttle. They combine the role sets of the contract's
 * stored users or groups of the matching kind.
 */
#include "mediation_server/consultant_authorizer.h"

#include <algorithm>

#include "foundation/int_text.h"
#include "foundation/text_trim.h"
#include "mediation_server/password_digest.h"
#include "mediation_server/refusals.h"
#include "mediation_server/text_case.h"

namespace kx::mediation_server {
namespace {

using foundation::TStringStringMap;

// Lower-casing the user ID makes case variants share one throttle key; contract 7 and user ID
// "Anna" give "konto:7:anna".
std::string AccountKey(const ContractRecord& contract, std::string_view user_id) {
  return "konto:" + foundation::IntToStr(contract.number) + ":" + AsciiLower(user_id);
}

std::string AddressKey(std::string_view peer) { return "adresse:" + std::string(peer); }

// The part of a group text that identifies the group: its GUID when it has one, else the
// whole text; case does not matter.
std::string GroupKey(std::string_view text) {
  // The substring starts at '{' and runs through '}', so "Staff={AB-12};CN=x" gives "{ab-12}". A
  // "={" with no later '}' falls back to the whole text.
  const std::size_t equals = text.find("={");
  if (equals != std::string_view::npos) {
    const std::size_t close = text.find('}', equals);
    if (close != std::string_view::npos) return AsciiLower(text.substr(equals + 1, close - equals));
  }
  return AsciiLower(text);
}

// The NetBIOS name of a domain text ("NAME={GUID}" or "NAME").
std::string_view DomainName(std::string_view text) { return text.substr(0, text.find('=')); }

// With no directory domain set no claim is external; otherwise "OTHER={...}" against the domain
// "MAIN" is external.
bool IsExternal(const ContractRecord& contract, std::string_view domain_text) {
  return !contract.directory_domain.empty() &&
         !SameTextIgnoringCase(DomainName(domain_text), contract.directory_domain);
}

}  // namespace

ConsultantAuthorizer::ConsultantAuthorizer(UserStore& users, const PasswordHasher& hasher,
                                           FailureThrottle& throttle)
    : users_(users), hasher_(hasher), throttle_(throttle), unknown_user_record_(hasher.Hash("")) {}

Authorisation ConsultantAuthorizer::Authorize(const ContractRecord& contract,
                                              const TStringStringMap& data,
                                              std::string_view peer_address) {
  switch (contract.auth_type) {
    case kAuthNone:
      if (contract.open_roles == 0) throw refusal::SignInNotAllowed();
      return {{}, {}, contract.open_roles};
    case kAuthPassword:
      return ByPassword(contract, data, peer_address);
    case kAuthUserIdAndPassword:
      return ByUserId(contract, data, peer_address);
    case kAuthDirectoryGroups:
      // Claims of types 3 and 4 come from the client alone, so they are refused unless the
      // contract trusts them.
      if (!contract.trust_claims) throw refusal::SignInNotAllowed();
      return ByGroups(contract, data);
    case kAuthDirectoryUser:
      if (!contract.trust_claims) throw refusal::SignInNotAllowed();
      return ByDirectoryUser(contract, data);
    default:
      throw refusal::SignInNotAllowed();
  }
}

Authorisation ConsultantAuthorizer::ByPassword(const ContractRecord& contract,
                                               const TStringStringMap& data,
                                               std::string_view peer_address) {
  // Type 1 has no user ID, so one account key covers every password attempt on the contract.
  const std::string account = AccountKey(contract, "");
  const std::string address = AddressKey(peer_address);
  if (const auto wait = throttle_.WaitFor({account, address}); wait.count() > 0) {
    throw refusal::TryLater(wait);
  }
  // An undecodable digest skips the search and counts as a failure. Otherwise the first password
  // user whose stored hash verifies supplies the roles.
  if (const auto digest = DecodePasswordDigest(data.Lookup("password"))) {
    for (const UserRecord& user : users_.List(contract.number, UserKind::kPassword)) {
      if (hasher_.Verify(*digest, user.password)) {
        throttle_.RecordSuccess({account, address});
        return {{}, {}, user.EffectiveRoles()};
      }
    }
  }
  throttle_.RecordFailure({account, address});
  throw refusal::WrongCredentials(kAuthPassword);
}

Authorisation ConsultantAuthorizer::ByUserId(const ContractRecord& contract,
                                             const TStringStringMap& data,
                                             std::string_view peer_address) {
  const std::string user_id(foundation::TrimBlanks(data.Lookup("kennung")));
  const std::string account = AccountKey(contract, user_id);
  const std::string address = AddressKey(peer_address);
  if (const auto wait = throttle_.WaitFor({account, address}); wait.count() > 0) {
    throw refusal::TryLater(wait);
  }
  const auto digest = DecodePasswordDigest(data.Lookup("password"));
  const auto user =
      user_id.empty() ? std::nullopt : users_.Find(contract.number, UserKind::kNamed, user_id);
  // Verify runs even for an empty or unknown user ID, against unknown_user_record_, so timing does
  // not reveal whether the ID exists. Its result counts only when both the user and the digest are
  // present.
  const bool matches =
      hasher_.Verify(digest.value_or(""), user ? user->password : unknown_user_record_);
  if (!user || !digest || !matches) {
    throttle_.RecordFailure({account, address});
    throw refusal::WrongCredentials(kAuthUserIdAndPassword);
  }
  throttle_.RecordSuccess({account, address});
  return {user->name, {}, user->EffectiveRoles()};
}

Authorisation ConsultantAuthorizer::ByGroups(const ContractRecord& contract,
                                             const TStringStringMap& data) {
  // External is decided once per claim, and an external claim matches no ordinary group whatever
  // it names.
  const bool external = IsExternal(contract, data.Lookup("domainname"));
  std::vector<std::string> claimed;
  // Keys "0", "1", ... are read until the first one missing, so a gap hides every later group.
  for (std::size_t i = 0; i < kMaxClaimedGroups; ++i) {
    const std::string key = foundation::IntToStr(static_cast<std::int64_t>(i));
    if (!data.Contains(key)) break;
    claimed.push_back(GroupKey(data.Lookup(key)));
  }

  const UserRecord* all_users = nullptr;
  const UserRecord* external_users = nullptr;
  std::vector<const UserRecord*> applied;
  bool excluded_from_all = false;
  const auto groups = users_.List(contract.number, UserKind::kDirectoryGroup);
  // The two special groups are found by name and never matched against a claim.
  for (const UserRecord& group : groups) {
    if (SameTextIgnoringCase(group.name, kAllUsersGroup)) {
      all_users = &group;
    } else if (SameTextIgnoringCase(group.name, kExternalUsersGroup)) {
      external_users = &group;
    } else if (!external &&
               std::find(claimed.begin(), claimed.end(), GroupKey(group.name)) != claimed.end()) {
      applied.push_back(&group);
      excluded_from_all = excluded_from_all || group.not_in_all;
    }
  }
  Authorisation result;
  for (const UserRecord* group : applied) result.groups.push_back(group->name);
  if (external && external_users) applied.push_back(external_users);
  // Denials from any applied group beat grants. If a matched group grants roles 2 and 3 and "all
  // users" denies role 3, only role 2 remains. A not_in_all flag on any matched group keeps "all
  // users" out entirely.
  if (!external && !excluded_from_all && all_users) applied.push_back(all_users);

  mediation::RoleSet granted = 0;
  mediation::RoleSet denied = 0;
  for (const UserRecord* group : applied) {
    granted |= group->roles;
    denied |= group->denied_roles;
  }
  result.roles = granted & ~denied;
  if (result.roles == 0) throw refusal::NotAMember();
  return result;
}

Authorisation ConsultantAuthorizer::ByDirectoryUser(const ContractRecord& contract,
                                                    const TStringStringMap& data) {
  // A blank name or an external domain is refused before any store lookup; a user found with no
  // effective role is refused like an unknown one.
  const std::string user_name(foundation::TrimBlanks(data.Lookup("username")));
  if (user_name.empty() || IsExternal(contract, data.Lookup("domainname"))) {
    throw refusal::NotAMember();
  }
  const auto user = users_.Find(contract.number, UserKind::kDirectoryUser, user_name);
  if (!user || user->EffectiveRoles() == 0) throw refusal::NotAMember();
  return {user->name, {}, user->EffectiveRoles()};
}

}  // namespace kx::mediation_server
