#pragma once
// A session from the consultant's and the participant's side: PrepareSession (405, consultant
// role), SendLocalData (406), ReceiveRemoteData (407), StartSession (408), EndSession (431)
// and ChangeNameAndPassword (439).
//
// The session number of every call must belong to the caller: one the consultant was given or
// prepared on this RPC session, or the session the participant joined on it (side 2). A
// consultant's local data sent before the session is prepared is kept and stored with it.

#include "mediation_server/rpc_server.h"
#include "mediation_server/service_context.h"

namespace kx::mediation_server {

// context must outlive server.
void RegisterSessionOperations(RpcServer& server, ServiceContext& context);

// 32 bytes of secure randomness as 64 hexadecimal digits: the key text of a session's cipher.
std::string NewSessionKey(platform::SecureRandom& random);

}  // namespace kx::mediation_server
