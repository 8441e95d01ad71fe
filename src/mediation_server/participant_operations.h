#pragma once
// The participant's side, our own operations (see docs/mediation-service.md):
//
//   JoinSession (900): 110 session number, 111 session password, 117 display name,
//     113 program version, 114 language -> 433 connection data (relays, the consultant's own
//     direct addresses, the session key, the ticket), 116 side number (2), 106 configuration,
//     117 the consultant's display name, 430 profile name, 532 message.
//   CheckSessionTicket (901), for the relay: 110, 111, 438 ticket, 101 the address the
//     relay's client called from -> 102 contract number. 101 counts only from a relay's own
//     address (RelayAddresses::sources); from anyone else the caller's address counts.
//   RegisterAtCommServer (21) answers the same check with no results, so a relay may pass the
//     consultant's registration on unchanged.
//
// None needs a consultant's sign-in. A wrong number or password is refused with one answer
// that does not tell which was wrong; failures slow further attempts for the session number
// and the client address (failure_throttle.h), which are then refused at once until their
// delay has passed. A successful join binds the RPC session to the joined session as side 2.

#include "mediation_server/rpc_server.h"
#include "mediation_server/service_context.h"

namespace kx::mediation_server {

// context must outlive server.
void RegisterParticipantOperations(RpcServer& server, ServiceContext& context);

}  // namespace kx::mediation_server
