#pragma once
// The consultant's user ID and password as the user's settings store holds them for the next
// start: the entries bkng and bpwd of the stored configuration string ("KXCU\KonfigString"),
// which win, else the values "KXCU\BeraterKng" and "KXCU\BeraterPwd" (the configuration reads
// them in this order, so a later entry overrides an earlier one).
//
// The authorisation reads them to decide whether anything has to be forgotten; it writes through
// TClientProgrammKonfig::StoreKey. The entries of a stored string that cannot be split count as
// absent, as they do when the configuration is read.

#include <string>

#include "store/settings_store.h"

namespace kx::mediation {

struct StoredCredentials {
  std::string user_id;   // raw stored value (a "kx64" value is not decoded)
  std::string password;  // likewise

  bool Any() const { return !user_id.empty() || !password.empty(); }
};

// Nothing when store is null.
StoredCredentials ReadStoredCredentials(store::SettingsStore* store);

}  // namespace kx::mediation
