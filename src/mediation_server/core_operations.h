#pragma once
// The operations every mediation service answers whatever else it offers: the ping of a
// signed-in client and the plain proxy test.

#include "mediation_server/mediation_database.h"
#include "mediation_server/rpc_server.h"

namespace kx::mediation_server {

inline constexpr std::int32_t kPingCommand = 15;
inline constexpr std::int32_t kProxyTestCommand = 800;

// Ping answers the interval in seconds (setting "ping-interval", default 60) as result 120.
// database must outlive server.
void RegisterCoreOperations(RpcServer& server, MediationDatabase& database);

}  // namespace kx::mediation_server
