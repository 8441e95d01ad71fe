#pragma once
// The operations every mediation service answers whatever else it offers: the ping of a
// signed-in client and the plain proxy test.

#include "mediation/rpc/mediation_commands.h"
#include "mediation_server/mediation_database.h"
#include "mediation_server/rpc_server.h"

namespace kx::mediation_server {

// The ping interval in seconds: the setting "ping-interval", 60 when unset or not a number.
std::int32_t PingInterval(MediationDatabase& database);

// Ping answers the interval as result 120 (and the other ping results empty or 0); the session
// number must be one the caller was given or joined. database must outlive server.
void RegisterCoreOperations(RpcServer& server, MediationDatabase& database);

}  // namespace kx::mediation_server
