/*
 * Maps the authorisation type numbers the server names to factories. Standard fills the program's
 * set, RegisterAuthorizationClass adds or replaces one type, and AuthorizationClassFor picks the
 * factory a sign-in uses, falling back to the base class.
 */
#include "mediation/auth/kx_authorization_registry.h"

#include "mediation/auth/kx_autorisierung_ad_client.h"
#include "mediation/auth/kx_autorisierung_ad_server.h"
#include "mediation/auth/kx_autorisierung_kx_kennung.h"
#include "mediation/auth/kx_autorisierung_kx_passwort.h"
#include "mediation/auth/kx_autorisierung_session_token.h"

namespace kx::mediation {

KXAuthorizationRegistry KXAuthorizationRegistry::Standard() {
  KXAuthorizationRegistry registry;
  registry.RegisterAuthorizationClass(1, &CreateAuthorization<TKXAutorisierungKXPasswort>);
  registry.RegisterAuthorizationClass(2, &CreateAuthorization<TKXAutorisierungKXKennung>);
  registry.RegisterAuthorizationClass(3, &CreateAuthorization<TKXAutorisierungADClient>);
  registry.RegisterAuthorizationClass(4, &CreateAuthorization<TKXAutorisierungADServer>);
  registry.RegisterAuthorizationClass(6, &CreateAuthorization<TKXAutorisierungSessionToken>);
  // Types 6 and 8 share one class, but each needs its own record because lookup matches the exact
  // number.
  registry.RegisterAuthorizationClass(8, &CreateAuthorization<TKXAutorisierungSessionToken>);
  return registry;
}

void KXAuthorizationRegistry::RegisterAuthorizationClass(std::uint8_t type,
                                                         AuthorizationFactory create) {
  // The linear search keeps one record per type: registering a type twice replaces its factory in
  // place, so the later registration wins.
  for (TKXAutorisierungsInfo& record : records_) {
    if (record.type == type) {
      record.create = create;
      return;
    }
  }
  records_.push_back({type, create});
}

AuthorizationFactory KXAuthorizationRegistry::AuthorizationClassFor(std::uint8_t type) const {
  for (const TKXAutorisierungsInfo& record : records_) {
    // A record with a null factory counts as absent. So, after Standard, type 5, or any type
    // registered with nullptr, gets the base class, which sends no credentials.
    if (record.type == type && record.create != nullptr) return record.create;
  }
  return &CreateAuthorization<TKXAutorisierung>;
}

}  // namespace kx::mediation
