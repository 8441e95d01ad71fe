/*
 * Registers the consultant's sign-in handlers, which keep their progress in the per-connection
 * CallerState under its mutex. GetAuthorizationType binds the caller to a contract, hands out a
 * free session number and resets everything earlier calls granted. Authorize needs that contract
 * and number and fills in identity, groups and roles. The remaining handlers need an authorised
 * caller and one of its own numbers. Handlers capture the context by reference and the authorizer
 * through a shared pointer that the Authorize handler keeps alive.
 */
#include "mediation_server/sign_in_operations.h"

#include <memory>

#include "foundation/int_text.h"
#include "mediation/objects/counted_list.h"
#include "mediation/rpc/vm_server_numbers.h"
#include "mediation_server/call_parameters.h"
#include "mediation_server/caller_state.h"
#include "mediation_server/consultant_authorizer.h"
#include "mediation_server/core_operations.h"
#include "mediation_server/refusals.h"
#include "mediation_server/session_numbers.h"

namespace kx::mediation_server {

namespace vms = mediation::vms;

namespace {

using foundation::IntToStr;
using foundation::TIntStringMap;

// Parse failures of the authorisation data become a BadData refusal rather than a parse exception.
foundation::TStringStringMap AuthorisationData(const TIntStringMap& params) {
  try {
    return foundation::TStringStringMap::CreateFromString(
        TextParameter(params, vms::kAuthorizationData));
  } catch (const foundation::EParseException&) {
    throw refusal::BadData("Anmeldedaten");
  }
}

// A contract made without option values or authorisation methods stores "" for them, but the
// answer must carry the empty map's own text: strict readers refuse "".
std::string MapAnswer(const std::string& stored) { return stored.empty() ? "0" : stored; }

}  // namespace

void RegisterSignInOperations(RpcServer& server, ServiceContext& ctx) {
  // One authorizer serves all Authorize calls, built from the shared users, hasher and throttle.
  auto authorizer = std::make_shared<ConsultantAuthorizer>(ctx.users, ctx.hasher, ctx.throttle);

  server.Register(vms::kGetAuthorizationType, [&ctx](const TIntStringMap& params,
                                                     const CallContext& call) {
    const std::int32_t number = IntParameter(params, vms::kContractNumber);
    const auto contract = ctx.contracts.Find(number);
    if (!contract) throw refusal::UnknownContract(number);
    const std::int32_t session = FreeSessionNumber(ctx.random, ctx.sessions, ctx.planned);
    CallerState& caller = *call.caller;
    {
      const std::lock_guard lock(caller.mutex);
      caller.contract = contract->number;
      caller.auth_type = contract->auth_type;
      caller.working_number = session;
      caller.consultant_side = SideData{};
      caller.consultant_side.version = TextParameter(params, vms::kProgramVersion, kMaxShortText);
      caller.consultant_side.language = TextParameter(params, vms::kLanguage, kMaxShortText);
      // The address the call came from, not one the client reports.
      caller.consultant_side.external_ip = call.peer_address;
      // Starting over drops any earlier authorisation, identity, prepared sessions and join, so
      // nothing granted under a previous contract carries over. The only own number left is the
      // new one.
      caller.authorised = false;
      caller.identity.clear();
      caller.groups.clear();
      caller.roles = 0;
      caller.own_numbers = {session};
      caller.prepared.clear();
      caller.joined_session = 0;
      caller.joined_number = 0;
    }
    // The ping interval is read from the database on each call, and participant authorisation is
    // sent as "1" or "0".
    return MakeResults(
        {{vms::kSessionNumber, IntToStr(session)},
         {vms::kPingInterval, IntToStr(PingInterval(ctx.database))},
         {vms::kAuthorizationType, IntToStr(contract->auth_type)},
         {vms::kParticipantAuthorization, contract->participant_authorization ? "1" : "0"},
         {vms::kAuthorizationMethods, MapAnswer(contract->auth_methods)}});
  });

  server.Register(
      vms::kAuthorize, [&ctx, authorizer](const TIntStringMap& params, const CallContext& call) {
        CallerState& caller = *call.caller;
        const std::lock_guard lock(caller.mutex);
        // A contract of 0 means GetAuthorizationType has not succeeded on this connection.
        if (caller.contract == 0) throw refusal::NotSignedIn();
        RequireOwnNumber(caller, IntParameter(params, vms::kSessionNumber));
        const auto contract = ctx.contracts.Find(caller.contract);
        if (!contract) throw refusal::UnknownContract(caller.contract);
        // Cleared before the check, so an Authorize that refuses or throws leaves authorised false
        // even for a caller that signed in before.
        caller.authorised = false;
        // The caller's mutex stays held during Authorize, so other calls on this connection wait
        // until it finishes.
        Authorisation granted =
            authorizer->Authorize(*contract, AuthorisationData(params), call.peer_address);
        caller.authorised = true;
        caller.identity = std::move(granted.identity);
        caller.groups = std::move(granted.groups);
        caller.roles = granted.roles;
        return MakeResults({{vms::kAuthorizationResult, mediation::RoleSetToText(granted.roles)},
                            {vms::kConfiguration, contract->consultant_config},
                            {vms::kServerMessage, ""}});
      });

  server.Register(vms::kGetStartOptions, [&ctx](const TIntStringMap& params,
                                                const CallContext& call) {
    CallerState& caller = *call.caller;
    const std::lock_guard lock(caller.mutex);
    RequireAuthorised(caller);
    RequireOwnNumber(caller, IntParameter(params, vms::kSessionNumber));
    const auto contract = ctx.contracts.Find(caller.contract);
    if (!contract) throw refusal::UnknownContract(caller.contract);

    std::vector<mediation::TGeplanteSitzung2> planned;
    // Planned sessions and profiles of the contract are filtered down to those this caller may see
    // or use.
    for (auto& session : ctx.planned.List(caller.contract)) {
      if (MaySeePlannedSession(caller, session)) planned.push_back(std::move(session));
    }
    std::vector<mediation::TProfil> profiles;
    for (auto& profile : ctx.profiles.List(caller.contract)) {
      if (MayUseProfile(caller, profile)) profiles.push_back(std::move(profile));
    }
    return MakeResults({{vms::kStartOptions,
                         mediation::WriteCountedList(ctx.contracts.StartOptions(caller.contract))},
                        {vms::kOptionValues, MapAnswer(contract->option_values)},
                        {vms::kPlannedSessions, mediation::WriteCountedList(planned)},
                        // The client applies every configuration it is given in place of the
                        // last one, so each answer repeats the consultant's.
                        {vms::kConfiguration, contract->consultant_config},
                        {vms::kProfiles, mediation::WriteCountedList(profiles)},
                        {vms::kServerMessage, contract->message}});
  });

  // SetStateOn and SetStateOff share this handler. It only checks the caller and the number,
  // records no state and answers with an empty message.
  const auto online_state = [](const TIntStringMap& params, const CallContext& call) {
    CallerState& caller = *call.caller;
    const std::lock_guard lock(caller.mutex);
    RequireAuthorised(caller);
    RequireOwnNumber(caller, IntParameter(params, vms::kSessionNumber));
    return MakeResults({{vms::kMessage, ""}});
  };
  server.Register(vms::kSetStateOn, online_state);
  server.Register(vms::kSetStateOff, online_state);
}

}  // namespace kx::mediation_server
