#pragma once
// The authorisation kinds by the type number the server names: records TKXAutorisierungsInfo of a
// type and the class (a factory) that serves it. A type without a record is served by the base
// class, which sends no credentials.
//
// The program creates one registry at start (Standard()), may register further kinds before the
// first sign-in, and hands it to the sign-in. Not synchronised: fill it before sharing it.

#include <cstdint>
#include <memory>
#include <vector>

#include "mediation/auth/authorization_context.h"
#include "mediation/auth/kx_autorisierung.h"

namespace kx::mediation {

using AuthorizationFactory = std::unique_ptr<TKXAutorisierung> (*)(AuthorizationContext&);

// The factory of class T, for registering it.
template <class T>
std::unique_ptr<TKXAutorisierung> CreateAuthorization(AuthorizationContext& context) {
  return std::make_unique<T>(context);
}

struct TKXAutorisierungsInfo {
  std::uint8_t type = 0;
  AuthorizationFactory create = nullptr;
};

class KXAuthorizationRegistry {
 public:
  // An empty registry: every type gets the base class.
  KXAuthorizationRegistry() = default;

  // 1 password, 2 user ID and password, 3 directory client, 4 directory server, 6 and 8 session
  // token.
  static KXAuthorizationRegistry Standard();

  // Replaces the class of a registered type or appends a record.
  void RegisterAuthorizationClass(std::uint8_t type, AuthorizationFactory create);

  // The registered class, or the base class.
  AuthorizationFactory AuthorizationClassFor(std::uint8_t type) const;

 private:
  std::vector<TKXAutorisierungsInfo> records_;
};

}  // namespace kx::mediation
