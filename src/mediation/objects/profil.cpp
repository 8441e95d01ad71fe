/*
 * Converts a profile to and from a key/value string map text. Saving puts every field under its
 * fixed key, writes the customer number as a constant "0" and stores each user list as its own
 * list text. Reading looks up each known key and leaves a field at its default when the key is
 * absent, so a text lacking some keys still loads.
 */
#include "mediation/objects/profil.h"

#include "foundation/int_text.h"
#include "foundation/string_string_map.h"

namespace kx::mediation {
namespace {

// Reading matches these exact key texts, so a renamed key leaves its field at the default for
// texts that carry the old name.
constexpr const char* kCustomerNumber = "KundenNr";
constexpr const char* kContractNumber = "VertragsNr";
constexpr const char* kProfileNumber = "ProfilNr";
constexpr const char* kName = "Bezeichnung";
constexpr const char* kConsultantConfig = "KonfigStringBerater";
constexpr const char* kParticipantConfig = "KonfigStringKunde";
constexpr const char* kAllParticipants = "alleTeilnehmer";
constexpr const char* kAllConsultants = "alleBerater";
constexpr const char* kParticipantAuthorization = "KundenAutorisierung";
constexpr const char* kConsultantUsers = "ProfilBenutzerBerater";
constexpr const char* kParticipantUsers = "ProfilBenutzerTeilnehmer";

// Assigns only when the key is present. A value that is not a number throws EConvertError from
// StrToInt, which aborts the whole CreateFromString.
void ReadInt(const foundation::TStringStringMap& map, const char* key, std::int32_t& field) {
  if (map.Contains(key)) field = foundation::StrToInt(map.Lookup(key));
}

void ReadText(const foundation::TStringStringMap& map, const char* key, std::string& field) {
  if (map.Contains(key)) field = map.Lookup(key);
}

void ReadList(const foundation::TStringStringMap& map, const char* key,
              foundation::TSStringList& field) {
  // The map value holds a whole list text that is parsed again here; a broken list text throws out
  // of CreateFromString.
  if (map.Contains(key)) field = foundation::TSStringList::CreateFromString(map.Lookup(key));
}

}  // namespace

std::string TProfil::SaveToString() const {
  foundation::TStringStringMap map;
  // The object keeps no customer number, so a constant "0" is written and the key is skipped on
  // reading.
  map.Put(kCustomerNumber, "0");
  map.Put(kContractNumber, foundation::IntToStr(contract_number));
  map.Put(kProfileNumber, foundation::IntToStr(profile_number));
  map.Put(kName, name);
  map.Put(kConsultantConfig, consultant_config);
  map.Put(kParticipantConfig, participant_config);
  map.Put(kAllParticipants, foundation::IntToStr(all_participants));
  map.Put(kAllConsultants, foundation::IntToStr(all_consultants));
  map.Put(kParticipantAuthorization, foundation::IntToStr(participant_authorization));
  map.Put(kConsultantUsers, consultant_users.SaveToString());
  map.Put(kParticipantUsers, participant_users.SaveToString());
  return map.SaveToString();
}

std::unique_ptr<TProfil> TProfil::CreateFromString(std::string_view text) {
  const foundation::TStringStringMap map = foundation::TStringStringMap::CreateFromString(text);
  auto profile = std::make_unique<TProfil>();
  ReadInt(map, kContractNumber, profile->contract_number);
  ReadInt(map, kProfileNumber, profile->profile_number);
  ReadText(map, kName, profile->name);
  ReadText(map, kConsultantConfig, profile->consultant_config);
  ReadText(map, kParticipantConfig, profile->participant_config);
  ReadInt(map, kAllParticipants, profile->all_participants);
  ReadInt(map, kAllConsultants, profile->all_consultants);
  ReadInt(map, kParticipantAuthorization, profile->participant_authorization);
  ReadList(map, kConsultantUsers, profile->consultant_users);
  ReadList(map, kParticipantUsers, profile->participant_users);
  return profile;
}

std::unique_ptr<foundation::TSObject> TProfil::Clone() const {
  return std::make_unique<TProfil>(*this);
}

}  // namespace kx::mediation
