#pragma once
// Profiles: InsertProfile (425), UpdateProfile (426) and DeleteProfile (427), for consultants
// with the profile manager role, on their own contract only.
//
// 430 carries the profile text; its contract and number are the service's, whatever the text
// says. 429 names the profile to change or delete: its number or its name (the old one, for a
// rename). Without 429, or with number 0, UpdateProfile finds the profile by the number in the
// text, or else by its name.

#include "mediation_server/rpc_server.h"
#include "mediation_server/service_context.h"

namespace kx::mediation_server {

// context must outlive server.
void RegisterProfileOperations(RpcServer& server, ServiceContext& context);

}  // namespace kx::mediation_server
