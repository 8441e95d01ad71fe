/*
 * Checks applied to a caller before it may act: the Require functions throw a refusal when the
 * caller falls short, and the May functions tell whether a planned session or profile is open to
 * it.
 */
#include "mediation_server/caller_state.h"

#include "mediation_server/refusals.h"
#include "mediation_server/text_case.h"

namespace kx::mediation_server {

void RequireAuthorised(const CallerState& caller) {
  if (!caller.authorised) throw refusal::NotSignedIn();
}

void RequireRole(const CallerState& caller, int role) {
  // Being signed in is checked first, so a caller that is not signed in is refused for that and
  // not for the missing role.
  RequireAuthorised(caller);
  if (!caller.HasRole(role)) throw refusal::MissingRole(role);
}

void RequireOwnNumber(const CallerState& caller, std::int32_t number) {
  if (!caller.Owns(number)) throw refusal::ForeignSessionNumber(number);
}

bool MaySeePlannedSession(const CallerState& caller, const mediation::TGeplanteSitzung& planned) {
  // The contract must match in every case; within it, a caller without identity, a session
  // coordinator or the session's own consultant, compared ignoring case, may see it.
  return planned.contract_number == caller.contract &&
         (caller.identity.empty() || caller.HasRole(kRoleSessionCoordinator) ||
          SameTextIgnoringCase(planned.consultant_id, caller.identity));
}

bool MayUseProfile(const CallerState& caller, const mediation::TProfil& profile) {
  // A profile manager or a profile open to all consultants passes at once; otherwise one of the
  // profile's users must equal the caller's identity or one of its groups, ignoring case.
  if (caller.HasRole(kRoleProfileManager) || profile.all_consultants != 0) return true;
  for (const std::string& user : profile.consultant_users.Strings()) {
    if (!caller.identity.empty() && SameTextIgnoringCase(user, caller.identity)) return true;
    for (const std::string& group : caller.groups) {
      if (SameTextIgnoringCase(user, group)) return true;
    }
  }
  return false;
}

}  // namespace kx::mediation_server
