#pragma once
// TKXAutorisierungKXKennung (type 2): the consultant signs in with user ID and password.
//
// One attempt. With a user ID and a password in the settings bkng and bpwd and the setting klda
// on, it signs in without the panel; otherwise the login panel asks for both (prefilled). The
// server gets "password" (the digest) and "kennung" (the user ID as entered).
//
// After success, when the setting pwds is on: the box "Login-Daten speichern" (ticked to begin
// with when anything was stored) stores both, an unticked box removes both from the store. With
// pwds off the store is left alone. A rejected sign-in removes both from the store, and the
// password from memory.

#include <string>

#include "mediation/auth/kx_autorisierung_kx_passwort.h"

namespace kx::mediation {

class TKXAutorisierungKXKennung : public TKXAutorisierungKXPasswort {
 public:
  using TKXAutorisierungKXPasswort::TKXAutorisierungKXPasswort;

  int AttemptCount() const override { return 1; }
  bool GatherCredentials(int attempt) override;
  void FillAuthorizationData(foundation::TStringStringMap& data) override;
  void Succeeded() override;
  void Failed() override;
  bool SaveAllowed() const override;

 private:
  std::string user_id_;
};

}  // namespace kx::mediation
