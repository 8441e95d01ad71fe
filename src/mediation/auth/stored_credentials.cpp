/*
 * Reads the stored user ID and password from the settings store. The two separate values are read
 * first, then matching entries of the stored configuration string override them.
 */
#include "mediation/auth/stored_credentials.h"

#include "config/ascii_case.h"
#include "config/config_string.h"
#include "foundation/parse_errors.h"

namespace kx::mediation {

StoredCredentials ReadStoredCredentials(store::SettingsStore* store) {
  StoredCredentials stored;
  if (store == nullptr) return stored;
  stored.user_id = store->RegReadString("KXCU\\BeraterKng", "");
  stored.password = store->RegReadString("KXCU\\BeraterPwd", "");
  // A parse error ends the loop but keeps the values already read, including overrides from
  // earlier entries.
  try {
    for (const std::string& entry :
         config::SplitConfigString(store->RegReadString("KXCU\\KonfigString", ""))) {
      const auto key_value = config::SplitEntry(entry);
      if (!key_value) continue;
      // Keys match without regard to case; if a key repeats, its last entry wins.
      if (config::EqualsNoCase(key_value->key, "bkng"))
        stored.user_id = config::TextValue(key_value->value);
      if (config::EqualsNoCase(key_value->key, "bpwd"))
        stored.password = config::TextValue(key_value->value);
    }
  } catch (const foundation::EParseException&) {
    // A string that cannot be split applies nothing at start either.
  }
  return stored;
}

}  // namespace kx::mediation
