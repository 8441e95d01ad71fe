#pragma once
// Registers every operation of the mediation service on an RpcServer: the core (ping, proxy
// test), the sign-in, sessions, the participant's and the relay's operations, profiles, users
// and planned sessions.
//
// Who may call what (the operations refuse everything else with the numbered error form):
//   before any authorisation: 400, 402 (after 400), 15 (with its own number), 900, 901, 21;
//   a joined participant: 406, 407, 408, 431, 15 for its session, as side 2;
//   an authorised consultant: 403, 16, 17, 406, 407, 408, 431, 439 with its own numbers;
//   with role 3 (Berater): 405; role 1: 425-427; role 0: 442-445; role 2: 23, 24, 29.

#include "mediation_server/rpc_server.h"
#include "mediation_server/service_context.h"

namespace kx::mediation_server {

// context must outlive server.
void RegisterMediationOperations(RpcServer& server, ServiceContext& context);

}  // namespace kx::mediation_server
