#pragma once
// The relay's RPC service: the shared RPC server (rpc_server/rpc_server.h). The relay keeps
// nothing per RPC session: a registration proves itself with its ticket alone.

#include "rpc_server/rpc_server.h"
#include "rpc_server/rpc_session_table.h"

namespace kx::relay {

struct NoCallerState {};

using RpcSessionTable = rpc_server::RpcSessionTable<NoCallerState>;
using RpcServer = rpc_server::RpcServer<NoCallerState>;
using CallContext = rpc_server::CallContext<NoCallerState>;

}  // namespace kx::relay
