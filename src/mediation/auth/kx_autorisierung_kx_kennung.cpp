/*
 * Signs in with user ID and password in a single attempt, skipping the panel only when both
 * settings are filled and klda is on. Success stores or erases both stored values, but only under
 * pwds. A rejection erases both from the store and the password from memory.
 */
#include "mediation/auth/kx_autorisierung_kx_kennung.h"

#include "mediation/auth/stored_credentials.h"

namespace kx::mediation {

using config::BoolKey;
using config::TextKey;

bool TKXAutorisierungKXKennung::GatherCredentials(int /*attempt*/) {
  config::TClientProgrammKonfig& konfig = context().konfig;
  password_ = konfig.Get(TextKey::bpwd);
  user_id_ = konfig.Get(TextKey::bkng);
  // The save box starts ticked when either setting held a value.
  save_ = !password_.empty() || !user_id_.empty();
  bool gathered = !password_.empty() && !user_id_.empty() && konfig.Get(BoolKey::klda);
  if (!gathered) {
    LoginEntries entries;
    entries.ask_user_id = true;
    entries.ask_password = true;
    entries.save = save_;
    entries.save_box_allowed = konfig.Get(BoolKey::pwds);
    entries.password = password_;
    entries.user_id = user_id_;
    asked_ = true;
    gathered = context().login_panel.ShowLoginPanel(entries) == LoginResult::kConfirmed;
    // Copied back even on cancel; the panel then returns empty entries and gathered is false, so
    // nothing is written to the settings.
    save_ = entries.save;
    password_ = entries.password;
    user_id_ = entries.user_id;
  }
  if (gathered) {
    konfig.Set(TextKey::bkng, user_id_);
    konfig.Set(TextKey::bpwd, password_);
  }
  // Logs bkng from the settings, which holds the entered ID only when gathering succeeded.
  context().Log("Login:<tab>" + konfig.Get(TextKey::bkng));
  return gathered;
}

void TKXAutorisierungKXKennung::FillAuthorizationData(foundation::TStringStringMap& data) {
  TKXAutorisierungKXPasswort::FillAuthorizationData(data);
  data.Put("kennung", user_id_);
}

bool TKXAutorisierungKXKennung::SaveAllowed() const {
  return save_ && context().konfig.Get(BoolKey::pwds);
}

void TKXAutorisierungKXKennung::Succeeded() {
  config::TClientProgrammKonfig& konfig = context().konfig;
  if (!konfig.Get(BoolKey::pwds)) return;
  const bool keep = SaveAllowed();
  konfig.StoreKey("bkng", keep ? user_id_ : std::string());
  konfig.StoreKey("bpwd", keep ? password_ : std::string());
}

void TKXAutorisierungKXKennung::Failed() {
  config::TClientProgrammKonfig& konfig = context().konfig;
  if (ReadStoredCredentials(konfig.Environment().store).Any()) {
    konfig.StoreKey("bkng", "");
    konfig.StoreKey("bpwd", "");
  }
  konfig.Set(TextKey::bpwd, "");
}

}  // namespace kx::mediation
