#pragma once
// The mediation service's remote calls: the shared RPC server (rpc_server/rpc_server.h) with the
// service's caller state (caller_state.h) kept per RPC session.

#include "mediation_server/caller_state.h"
#include "rpc_server/rpc_server.h"
#include "rpc_server/rpc_session_table.h"
#include "rpc_server/server_error.h"

namespace kx::mediation_server {

using RpcSessionTable = rpc_server::RpcSessionTable<CallerState>;
using RpcServer = rpc_server::RpcServer<CallerState>;
using CallContext = rpc_server::CallContext<CallerState>;
using Operation = rpc_server::Operation<CallerState>;
using rpc_server::ServerError;

}  // namespace kx::mediation_server
