/*
 * Creates the authorisation the registry picks for the server's type and drives its attempts
 * against the host. The data map lives across attempts, so each fill replaces the previous
 * attempt's keys. Only a wrong-credential refusal can lead to another attempt; acceptance ends the
 * loop, and Succeeded runs once after it.
 */
#include "mediation/auth/run_authorization.h"

#include "config/ascii_case.h"
#include "mediation/auth/abort.h"
#include "mediation/objects/role_set_text.h"
#include "mediation/rpc/rpc_exceptions.h"

namespace kx::mediation {
namespace {

constexpr const char* kPrefix = "Authorization:<tab>";

bool IsWrongCredential(const EServersideException& error) {
  return config::EqualsNoCase(error.error_name(), "EFalscheBeraterKennungException") ||
         config::EqualsNoCase(error.error_name(), "EFalschesBeraterPasswortException");
}

}  // namespace

AuthorizationOutcome RunAuthorization(std::uint8_t type,
                                      const foundation::TStringStringMap& parameters,
                                      const KXAuthorizationRegistry& registry,
                                      AuthorizationContext& context, AuthorizationHost& host,
                                      KXPermissions& permissions) {
  config::TClientProgrammKonfig& konfig = context.konfig;
  foundation::TStringStringMap data;
  AuthorizationOutcome outcome;
  outcome.authorization = registry.AuthorizationClassFor(type)(context);
  TKXAutorisierung& authorization = *outcome.authorization;
  authorization.LoadParameters(parameters);

  bool accepted = false;
  for (int attempt = 1; attempt <= authorization.AttemptCount() && !accepted; ++attempt) {
    // A false gather skips the call. If no later attempt is accepted, the loop ends and EAbort
    // follows.
    if (!authorization.GatherCredentials(attempt)) continue;
    authorization.FillAuthorizationData(data);
    AuthorizeAnswer answer;
    try {
      answer = host.AuthorizeCall(data);
    } catch (const EServersideException& error) {
      if (!IsWrongCredential(error)) {
        context.Log(std::string(kPrefix) + "Error (" + error.what() + ")");
        throw;
      }
      // Failed runs before MayRetry, so a kind can clear its credentials and let the next attempt
      // ask again.
      authorization.Failed();
      if (authorization.MayRetry(attempt)) continue;
      context.Log(std::string(kPrefix) + "Error (Wrong Password)");
      throw;
    }
    // bkng is captured before ApplyServerConfig and set back after it, so the server's
    // configuration cannot change the user ID setting.
    outcome.record_user_id = konfig.Get(config::TextKey::bkng);
    context.Log(std::string(kPrefix) + "OK");
    permissions.ComputePermissions(RoleSetFromText(answer.roles));
    konfig.ApplyServerConfig(answer.configuration);
    konfig.Set(config::TextKey::bkng, outcome.record_user_id);
    host.ShowServerMessage(answer.message);
    accepted = true;
  }
  if (!accepted) throw EAbort();
  authorization.Succeeded();
  return outcome;
}

}  // namespace kx::mediation
