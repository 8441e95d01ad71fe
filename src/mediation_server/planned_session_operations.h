#pragma once
// Planned sessions: InsertPlannedSession (23), UpdatePlannedSession (24) and
// DeletePlannedSession (29), for consultants with the session planner role. The calls carry no
// session number; the RPC session's authorised consultant is the caller.
//
// A new planned session gets a fresh random number (result 124) and the caller's contract; a
// consultant with a user ID owns what it plans. Changes and deletions reach only sessions the
// caller sees (caller_state.h: its own, or all of its contract for coordinators and sign-ins
// without a user ID); a change keeps the session's contract and owner.

#include "mediation_server/rpc_server.h"
#include "mediation_server/service_context.h"

namespace kx::mediation_server {

// context must outlive server.
void RegisterPlannedSessionOperations(RpcServer& server, ServiceContext& context);

}  // namespace kx::mediation_server
