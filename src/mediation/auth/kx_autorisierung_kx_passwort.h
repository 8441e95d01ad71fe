#pragma once
// TKXAutorisierungKXPasswort (type 1): the consultant signs in with a password alone.
//
// Attempt 1 takes the password of the setting bpwd and asks with the login panel only when it is
// empty; attempt 2 asks when the first was not asked. The panel is offered at most once per
// sign-in and only while bpwd is empty. The server gets the password's digest
// (password_digest.h) as "password".
//
// A rejected password is forgotten in the stored configuration string and in memory, so that the
// second attempt offers the panel. An accepted password is stored only when the panel was shown,
// the setting pwds allows it and the user ticked "Login-Daten speichern".

#include <string>

#include "mediation/auth/kx_autorisierung.h"

namespace kx::mediation {

class TKXAutorisierungKXPasswort : public TKXAutorisierung {
 public:
  using TKXAutorisierung::TKXAutorisierung;

  int AttemptCount() const override { return 2; }
  bool GatherCredentials(int attempt) override;
  // Not after the panel was offered, and not after the last attempt.
  bool MayRetry(int attempt) const override;
  void FillAuthorizationData(foundation::TStringStringMap& data) override;
  void Succeeded() override;
  void Failed() override;

  virtual bool SaveAllowed() const;

 protected:
  std::string password_;
  bool asked_ = false;  // the login panel was offered in this sign-in
  bool save_ = false;   // the panel's "Login-Daten speichern" box

 private:
  bool AskPassword();
};

}  // namespace kx::mediation
