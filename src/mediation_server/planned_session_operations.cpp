/*
 * Registers the three planned-session handlers. Each one locks the caller's state, requires the
 * session planner role, and then works on ctx.planned. Insert checks the planned-session parameter
 * and stores it under a free random number. Update and delete first load the stored session
 * through VisiblePlanned, which refuses a missing session and a hidden one alike. Insert takes the
 * contract and the owner from the caller, while update copies them from the stored record, so the
 * parameter text can change neither.
 */
#include "mediation_server/planned_session_operations.h"

#include <stdexcept>

#include "foundation/int_text.h"
#include "mediation/objects/geplante_sitzung2.h"
#include "mediation/rpc/vm_server_numbers.h"
#include "mediation_server/call_parameters.h"
#include "mediation_server/caller_state.h"
#include "mediation_server/refusals.h"
#include "mediation_server/session_numbers.h"

namespace kx::mediation_server {

namespace vms = mediation::vms;

namespace {

using foundation::TIntStringMap;

// The planned session of parameter 123, refused unless it can be written back (its dates lie
// in the years 1 to 9999) and its texts are of a sensible size.
mediation::TGeplanteSitzung2 PlannedParameter(const TIntStringMap& params) {
  auto planned =
      ObjectParameter<mediation::TGeplanteSitzung2>(params, vms::kPlannedSession, "Termin");
  try {
    // Called only to see whether it throws; the text is discarded. An std::invalid_argument
    // becomes a BadData refusal naming "Termin" before anything reaches the store.
    planned.SaveToString();
  } catch (const std::invalid_argument&) {
    throw refusal::BadData("Termin");
  }
  // Each of the four texts is capped at kMaxShortText; one text that is too long refuses the whole
  // parameter.
  for (const std::string* text : {&planned.consultant_id, &planned.session_password,
                                  &planned.profile_name, &planned.display_name}) {
    if (text->size() > kMaxShortText) throw refusal::BadData("Termin");
  }
  return planned;
}

// The stored planned session `number`, when the caller may change it.
mediation::TGeplanteSitzung2 VisiblePlanned(ServiceContext& ctx, const CallerState& caller,
                                            std::int32_t number) {
  auto stored = ctx.planned.Find(number);
  // An absent session and one the caller may not see get the same refusal, so the answer does not
  // tell them apart.
  if (!stored || !MaySeePlannedSession(caller, *stored)) {
    throw refusal::UnknownPlannedSession(number);
  }
  return *stored;
}

}  // namespace

void RegisterPlannedSessionOperations(RpcServer& server, ServiceContext& ctx) {
  server.Register(
      vms::kInsertPlannedSession, [&ctx](const TIntStringMap& params, const CallContext& call) {
        CallerState& caller = *call.caller;
        // The caller's role, contract and identity are read under its mutex for the whole call.
        const std::lock_guard lock(caller.mutex);
        RequireRole(caller, kRoleSessionPlanner);
        auto planned = PlannedParameter(params);
        planned.contract_number = caller.contract;
        // A sign-in without a user ID keeps whatever consultant ID the parameter text carries.
        if (!caller.identity.empty()) planned.consultant_id = caller.identity;
        InsertWithFreeNumber(ctx.random, ctx.sessions, ctx.planned, planned);
        // The number returned is the one InsertWithFreeNumber left in planned.session_number.
        return MakeResults(
            {{vms::kMessage, ""},
             {vms::kPlannedSessionNumber, foundation::IntToStr(planned.session_number)}});
      });

  server.Register(vms::kUpdatePlannedSession,
                  [&ctx](const TIntStringMap& params, const CallContext& call) {
                    CallerState& caller = *call.caller;
                    const std::lock_guard lock(caller.mutex);
                    RequireRole(caller, kRoleSessionPlanner);
                    auto planned = PlannedParameter(params);
                    // The number to change comes from the parameter text itself.
                    const auto stored = VisiblePlanned(ctx, caller, planned.session_number);
                    planned.contract_number = stored.contract_number;
                    planned.consultant_id = stored.consultant_id;
                    ctx.planned.Update(planned);
                    return MakeResults({{vms::kMessage, ""}});
                  });

  server.Register(vms::kDeletePlannedSession,
                  [&ctx](const TIntStringMap& params, const CallContext& call) {
                    CallerState& caller = *call.caller;
                    const std::lock_guard lock(caller.mutex);
                    RequireRole(caller, kRoleSessionPlanner);
                    const std::int32_t number = IntParameter(params, vms::kPlannedSessionNumber);
                    // Called only for its refusal; the returned copy is discarded.
                    VisiblePlanned(ctx, caller, number);
                    ctx.planned.Remove(number);
                    return MakeResults({{vms::kMessage, ""}});
                  });
}

}  // namespace kx::mediation_server
