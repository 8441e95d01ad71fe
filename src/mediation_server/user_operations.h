#pragma once
// User management: InsertUser (442), UpdateUser (443), DeleteUser (444) and GetUsers (445),
// for consultants with the admin role, on their own contract only.
//
// Contracts of type 2 keep named users ("kennung", "password", "roles", "negRoles"); those of
// type 3 keep directory groups ("ADGroup", "domainname", "gehoertNichtZuAlle", "roles",
// "negRoles"). Other types have no user management.
//
// The password digest arrives in either Base64 alphabet and is stored as a slow hash; GetUsers
// therefore gives "password" empty, and UpdateUser with an empty "password" keeps the stored
// one. A consultant cannot delete the user it signed in as, the two pseudo-groups cannot be
// removed, and no change may take a contract's last administrator away (user_store.h).

#include "mediation_server/rpc_server.h"
#include "mediation_server/service_context.h"

namespace kx::mediation_server {

// context must outlive server.
void RegisterUserOperations(RpcServer& server, ServiceContext& context);

}  // namespace kx::mediation_server
