/*
 * Signs in with a password over up to two attempts. asked_ links the methods: once the panel was
 * offered, MayRetry refuses and SaveAllowed may allow storing. Failed clears bpwd, so a second
 * attempt finds it empty and offers the panel.
 */
#include "mediation/auth/kx_autorisierung_kx_passwort.h"

#include "mediation/auth/stored_credentials.h"
#include "mediation/rpc/password_digest.h"

namespace kx::mediation {

using config::BoolKey;
using config::TextKey;

bool TKXAutorisierungKXPasswort::GatherCredentials(int attempt) {
  if (attempt == 1) {
    password_ = context().konfig.Get(TextKey::bpwd);
    // A stored password is tried without the panel. An empty one asks at once, which sets asked_
    // and so rules out a retry.
    return !password_.empty() || AskPassword();
  }
  return attempt == 2 && AskPassword();
}

bool TKXAutorisierungKXPasswort::AskPassword() {
  config::TClientProgrammKonfig& konfig = context().konfig;
  konfig.Set(TextKey::bkng, "");  // this kind has no user ID
  bool confirmed = false;
  if (!asked_ && konfig.Get(TextKey::bpwd).empty()) {
    password_.clear();
    LoginEntries entries;
    entries.ask_password = true;
    entries.save = save_;
    entries.save_box_allowed = konfig.Get(BoolKey::pwds);
    confirmed = context().login_panel.ShowLoginPanel(entries) == LoginResult::kConfirmed;
    if (confirmed) {
      password_ = entries.password;
      save_ = entries.save;
      konfig.Set(TextKey::bpwd, password_);
    }
  }
  asked_ = true;
  return confirmed;
}

bool TKXAutorisierungKXPasswort::MayRetry(int attempt) const {
  // Example: a wrong stored password on attempt 1 leaves asked_ false, so 1 < 2 allows attempt 2.
  // Its AskPassword then finds bpwd empty and shows the panel.
  return !asked_ && attempt < AttemptCount();
}

void TKXAutorisierungKXPasswort::FillAuthorizationData(foundation::TStringStringMap& data) {
  data.Put("password", PasswordDigest(password_));
}

bool TKXAutorisierungKXPasswort::SaveAllowed() const {
  return asked_ && save_ && context().konfig.Get(BoolKey::pwds);
}

void TKXAutorisierungKXPasswort::Succeeded() {
  if (SaveAllowed()) context().konfig.StoreKey("bpwd", password_);
}

void TKXAutorisierungKXPasswort::Failed() {
  config::TClientProgrammKonfig& konfig = context().konfig;
  if (!ReadStoredCredentials(konfig.Environment().store).password.empty()) {
    konfig.StoreKey("bpwd", "");
  }
  konfig.Set(TextKey::bpwd, "");
}

}  // namespace kx::mediation
