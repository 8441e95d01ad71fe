#pragma once
// TKXAutorisierungSessionToken (types 6 and 8): the client sends the session token of the
// setting toke as "kxtoken"; the server checks it.

#include "config/config_keys.h"
#include "mediation/auth/kx_autorisierung.h"

namespace kx::mediation {

class TKXAutorisierungSessionToken final : public TKXAutorisierung {
 public:
  using TKXAutorisierung::TKXAutorisierung;

  void FillAuthorizationData(foundation::TStringStringMap& data) override {
    data.Put("kxtoken", context().konfig.Get(config::TextKey::toke));
  }
};

}  // namespace kx::mediation
