/*
 * Gathers each group of operations into one registration call; every group except the core
 * receives the whole ServiceContext.
 */
#include "mediation_server/mediation_operations.h"

#include "mediation_server/core_operations.h"
#include "mediation_server/participant_operations.h"
#include "mediation_server/planned_session_operations.h"
#include "mediation_server/profile_operations.h"
#include "mediation_server/session_operations.h"
#include "mediation_server/sign_in_operations.h"
#include "mediation_server/user_operations.h"

namespace kx::mediation_server {

void RegisterMediationOperations(RpcServer& server, ServiceContext& context) {
  // The core operations get only the database, not the rest of the context.
  RegisterCoreOperations(server, context.database);
  RegisterSignInOperations(server, context);
  RegisterSessionOperations(server, context);
  RegisterParticipantOperations(server, context);
  RegisterProfileOperations(server, context);
  RegisterUserOperations(server, context);
  RegisterPlannedSessionOperations(server, context);
}

}  // namespace kx::mediation_server
