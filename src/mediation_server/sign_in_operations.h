#pragma once
// The consultant's sign-in at the service: GetAuthorizationType (400), Authorize (402),
// GetStartOptions (403) and the online state (16, 17).
//
// 400 names the contract and gives the caller a fresh session number; it may be called before
// any authorisation, and again to start over. 402 checks the credentials for that number
// (consultant_authorizer.h). 403, 16 and 17 need an authorised caller and a session number
// that belongs to it.

#include "mediation_server/rpc_server.h"
#include "mediation_server/service_context.h"

namespace kx::mediation_server {

// context must outlive server.
void RegisterSignInOperations(RpcServer& server, ServiceContext& context);

}  // namespace kx::mediation_server
