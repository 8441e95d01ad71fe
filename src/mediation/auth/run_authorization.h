#pragma once
// RunAuthorization: signs the consultant in at the mediation server with the kind of
// authorisation the server named, and derives the permission set from the granted roles.
//
//   for attempt 1 .. AttemptCount:
//     GatherCredentials (false: the attempt fails quietly); FillAuthorizationData;
//     AuthorizeCall ->
//       accepted: log "Authorization:<tab>OK"; permissions := the roles' permissions; apply the
//                 server's configuration (bkng keeps its value across it); show the message; done
//       "EFalscheBeraterKennungException" / "EFalschesBeraterPasswortException" (any case):
//                 Failed; unless MayRetry, log "Authorization:<tab>Error (Wrong Password)" and
//                 rethrow; else the next attempt
//       any other server error: log "Authorization:<tab>Error (<message>)" and rethrow
//       anything else: passes through unlogged
//   then Succeeded, or, when no attempt was accepted, EAbort.
//
// Runs on the main thread (it may show the login panel).

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/string_string_map.h"
#include "mediation/auth/authorization_context.h"
#include "mediation/auth/kx_authorization_registry.h"
#include "mediation/auth/kx_autorisierung.h"
#include "mediation/auth/kx_permissions.h"
#include "mediation/proxy/vm_server.h"

namespace kx::mediation {

// What the authorisation needs from the sign-in sequence that runs it.
class AuthorizationHost {
 public:
  virtual ~AuthorizationHost() = default;
  // The Authorize operation with the sign-in's session number.
  virtual AuthorizeAnswer AuthorizeCall(const foundation::TStringStringMap& data) = 0;
  // Shows a server message to the user; an empty text shows nothing.
  virtual void ShowServerMessage(const std::string& text) = 0;
};

struct AuthorizationOutcome {
  // The accepted authorisation; the sign-in keeps it until the program ends.
  std::unique_ptr<TKXAutorisierung> authorization;
  // The setting bkng at the moment of acceptance, for the session record.
  std::string record_user_id;
};

// Throws EAbort when no attempt was accepted, the server's EServersideException for a refusal,
// and whatever else the call or the answer's role text raise.
AuthorizationOutcome RunAuthorization(std::uint8_t type,
                                      const foundation::TStringStringMap& parameters,
                                      const KXAuthorizationRegistry& registry,
                                      AuthorizationContext& context, AuthorizationHost& host,
                                      KXPermissions& permissions);

}  // namespace kx::mediation
