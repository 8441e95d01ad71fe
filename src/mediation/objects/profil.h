#pragma once
// TProfil: a profile as the server keeps it (a named set of settings for both sides).
//
// Text form: a string map text (foundation/string_string_map.h) with these keys in this order:
//   "KundenNr"                  always "0"
//   "VertragsNr"                contract number
//   "ProfilNr"                  profile number
//   "Bezeichnung"               name
//   "KonfigStringBerater"       configuration string for the consultant
//   "KonfigStringKunde"         configuration string for the participant
//   "alleTeilnehmer"            all participants may use it (integer, default 1)
//   "alleBerater"               all consultants may use it (integer, default 1)
//   "KundenAutorisierung"       participant authorisation (integer, default 1)
//   "ProfilBenutzerBerater"     consultant users (a text list: texts quoted for ";", joined by ";")
//   "ProfilBenutzerTeilnehmer"  participant users (the same)
// Reading takes the keys it knows, ignores others (and "KundenNr"), and leaves the default of
// every key that is absent (0 for the numbers, 1 for the three flags, empty texts and lists).
//
// Value type; not shared between threads.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/s_object.h"
#include "foundation/s_string_list.h"

namespace kx::mediation {

class TProfil final : public foundation::TSObject {
 public:
  std::int32_t contract_number = 0;
  std::int32_t profile_number = 0;
  std::string name;
  std::string consultant_config;
  std::string participant_config;
  std::int32_t all_participants = 1;
  std::int32_t all_consultants = 1;
  std::int32_t participant_authorization = 1;
  foundation::TSStringList consultant_users;
  foundation::TSStringList participant_users;

  std::string SaveToString() const override;
  // Throws EParseException for a malformed map or list text and EConvertError for a number
  // that is not one.
  static std::unique_ptr<TProfil> CreateFromString(std::string_view text);
  std::unique_ptr<foundation::TSObject> Clone() const override;
  std::string DisplayText() const override { return name; }
};

}  // namespace kx::mediation
