#pragma once
// What one RPC session has established with the service: the contract it asked about, the
// session number it was given, whether a consultant is authorised on it and with which roles,
// the session numbers that belong to it, and the session it joined as a participant.
//
// The RpcSessionTable owns one CallerState per signed-in RPC session and drops it with the
// session, so a new RPC sign-in starts with nothing and nothing outlives an expired session.
// Calls of one RPC session may run at once (the consultant's ping thread): operations hold
// `mutex` while they read or change the fields, and the checks below expect it held.

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "mediation/objects/geplante_sitzung.h"
#include "mediation/objects/profil.h"
#include "mediation/objects/role_set_text.h"
#include "mediation_server/session_store.h"

namespace kx::mediation_server {

// The roles the service itself checks.
inline constexpr int kRoleAdmin = 0;
inline constexpr int kRoleProfileManager = 1;
inline constexpr int kRoleSessionPlanner = 2;
inline constexpr int kRoleConsultant = 3;
inline constexpr int kRoleSessionCoordinator = 10;

struct CallerState {
  std::mutex mutex;

  std::int32_t contract = 0;  // 0 until GetAuthorizationType named a known contract
  std::int32_t auth_type = 0;
  std::int32_t working_number = 0;  // handed out by GetAuthorizationType, then the prepared one
  SideData consultant_side;         // what the consultant told about itself, kept for its sessions

  bool authorised = false;
  std::string identity;                // the user ID (type 2) or Windows user name (type 4)
  std::vector<std::string> groups;     // the directory groups a type-3 claim matched
  mediation::RoleSet roles = 0;        // granted and not denied
  std::set<std::int32_t> own_numbers;  // the working number and every number prepared since
  std::map<std::int32_t, std::int64_t> prepared;  // prepared number -> SessionStore id

  std::int64_t joined_session = 0;  // the session joined as participant (SessionStore id)
  std::int32_t joined_number = 0;

  bool HasRole(int role) const { return (roles >> role) & 1u; }
  bool Owns(std::int32_t number) const { return own_numbers.count(number) != 0; }
};

// Each throws the service's refusal (refusals.h) when its condition does not hold.
void RequireAuthorised(const CallerState& caller);
void RequireRole(const CallerState& caller, int role);  // also requires authorisation
void RequireOwnNumber(const CallerState& caller, std::int32_t number);

// Planned sessions an authorised consultant sees and may change: all of the contract for
// session coordinators and for sign-ins without a user ID, otherwise the consultant's own.
bool MaySeePlannedSession(const CallerState& caller, const mediation::TGeplanteSitzung& planned);

// Profiles a consultant is offered: all of the contract for profile managers, otherwise those
// open to every consultant or naming the consultant's user ID or one of its groups.
bool MayUseProfile(const CallerState& caller, const mediation::TProfil& profile);

}  // namespace kx::mediation_server
