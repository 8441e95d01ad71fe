/*
 * Carries out the start screen's profile steps against the book, the server and the dialogs.
 * shown_ names the profile in the controls. OfferToSave guards every step that leaves a changed
 * profile. AtServer turns server exceptions into a shown message and a false result. Insert and
 * Save change the book or profile in place and undo that when the server refuses. stored_ is set
 * after each change the server accepted.
 */
#include "admin/profiles/start_profile_manager.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "admin/profiles/profile_names.h"
#include "config/ascii_case.h"

namespace kx::profiles {
namespace {

// The yes/no/cancel question asked when the shown profile has unsaved changes.
std::string ChangedQuestion(const std::string& name) {
  return "Sie haben das Profil '" + name +
         "' ge\xC3\xA4ndert.\r\nM\xC3\xB6"
         "chten Sie die \xC3\x84nderungen speichern?";
}

// Shown when Save is asked for a profile that is not a server profile; Save then continues as
// SaveAs.
constexpr std::string_view kCannotSaveHere =
    "Die Options\xC3\xA4nderungen k\xC3\xB6nnen nicht gespeichert werden!\n\rSie k\xC3\xB6nnen "
    "die Options\xC3\xA4nderungen als neues Profil speichern.";

}  // namespace

StartProfileManager::StartProfileManager(ProfileBook& book, OptionRegistry& registry,
                                         ProfileServer& server, Questions& questions,
                                         ProfileControls& controls)
    : book_(book),
      registry_(registry),
      server_(server),
      questions_(questions),
      controls_(controls) {}

bool StartProfileManager::Select(std::string_view name) {
  TKXProfile* profile = book_.Profile(name);
  // An unknown name fails without any question; Cancel on the save question keeps the current
  // profile shown.
  if (profile == nullptr || !OfferToSave()) return false;
  shown_ = profile->name;
  controls_.LoadControls(*profile->konfig);
  return true;
}

bool StartProfileManager::OfferToSave() {
  // Proceeds without asking when nothing is shown yet or the controls are unchanged.
  if (shown_.empty() || !controls_.AnyControlChanged()) return true;
  switch (questions_.AskYesNoCancel(ChangedQuestion(shown_))) {
    case Answer::kCancel:
      return false;
    case Answer::kYes:
      return Save();
    case Answer::kNo:
      break;
  }
  // On No, the stored settings are loaded back so the edits are not carried over.
  controls_.LoadControls(*book_.Profile(shown_)->konfig);  // the changes are dropped
  return true;
}

// Only std::exception is caught: its message is shown and the step ends with false; any other
// exception passes on.
bool StartProfileManager::AtServer(const std::function<void()>& call) {
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    questions_.ShowMessage(e.what());
    return false;
  }
}

// Copies the number the server gave by matching names without regard to case; with several matches
// the last one wins. If the list cannot be read, the message is shown and the profile keeps its
// number.
void StartProfileManager::TakeNumber(TKXProfile& profile) {
  std::vector<mediation::TProfil> known;
  if (!AtServer([&] { known = server_.ServerProfiles(); })) return;
  for (const mediation::TProfil& record : known) {
    if (config::EqualsNoCase(record.name, profile.name))
      profile.profile_number = record.profile_number;
  }
}

bool StartProfileManager::Insert(const std::string& name, std::string_view configuration) {
  // The profile enters the book first because the server record is built from it; it is removed
  // again when the server refuses.
  TKXProfile& profile = book_.AddOrUpdateProfile(name, ProfileKind::kServer, configuration, {});
  const mediation::TProfil record = book_.ToServerRecord(profile);
  if (!AtServer([&] { server_.InsertProfile(record); })) {
    book_.RemoveProfile(name);
    return false;
  }
  stored_ = true;
  TakeNumber(profile);
  // With shown_ cleared, Select below asks no save question.
  shown_.clear();  // the one shown was offered for saving already
  return Select(name);
}

bool StartProfileManager::New() {
  if (!OfferToSave()) return false;
  return Insert(UniqueProfileName(book_.Profiles()), "");
}

bool StartProfileManager::Copy() {
  const TKXProfile* source = book_.Profile(shown_);
  if (source == nullptr || !OfferToSave()) return false;
  // The copy takes the stored settings, which OfferToSave has just saved or dropped.
  return Insert(CopyProfileName(book_.Profiles(), source->name),
                registry_.OptionsToText(*source->konfig, {}, false));
}

bool StartProfileManager::Delete() {
  TKXProfile* profile = book_.Profile(shown_);
  if (profile == nullptr || profile->kind != ProfileKind::kServer) return false;
  if (!questions_.AskYesNo("M\xC3\xB6"
                           "chten Sie das Profil '" +
                           profile->name + "' wirklich l\xC3\xB6schen?")) {
    return false;
  }
  const mediation::TProfil record = book_.ToServerRecord(*profile);
  if (!AtServer([&] { server_.DeleteProfile(record); })) return false;
  stored_ = true;
  // The position is taken before removal so the neighbour can be chosen. Example: with three
  // profiles, deleting the one at index 2 selects index min(2, 1) = 1; deleting the one at index 0
  // selects the former second profile.
  const int position = book_.FindProfile(shown_);
  book_.RemoveProfile(shown_);
  shown_.clear();
  const std::size_t count = book_.Profiles().Count();
  if (count == 0) return true;
  const std::size_t neighbour = std::min(static_cast<std::size_t>(position), count - 1);
  // shown_ is empty here, so Select asks no save question.
  return Select(std::string(book_.Profiles().At(neighbour).name));
}

bool StartProfileManager::Rename(std::string_view typed) {
  TKXProfile* profile = book_.Profile(shown_);
  if (profile == nullptr || profile->kind != ProfileKind::kServer) return false;
  const std::string name = CleanProfileName(typed);
  // An unchanged name is not a rename and returns false.
  if (name == profile->name) return false;
  NameCheck check = ValidateProfileName(book_.Profiles(), name, false);
  // Another letter case of its own name is no clash.
  if (check == NameCheck::kExists && book_.Profile(name) == profile) check = NameCheck::kValid;
  if (check != NameCheck::kValid) {
    questions_.ShowMessage(NameCheckMessage(check, name));
    return false;
  }
  // Only the record carries the new name; the book profile is renamed after the server accepts it.
  mediation::TProfil record = book_.ToServerRecord(*profile);
  record.name = name;
  if (!AtServer([&] { server_.UpdateProfile(record); })) return false;
  stored_ = true;
  profile->name = name;
  shown_ = name;
  return true;
}

bool StartProfileManager::Save() {
  TKXProfile* profile = book_.Profile(shown_);
  if (profile == nullptr) return false;
  if (profile->kind != ProfileKind::kServer) {
    questions_.ShowMessage(std::string(kCannotSaveHere));
    return SaveAs();
  }
  // The new settings are swapped in before the record is built because ToServerRecord reads
  // profile->konfig. On a server failure they are swapped back, so the book keeps the old
  // settings.
  auto edited = std::make_unique<config::TClientProgrammKonfig>(config::ConfigEnvironment{});
  registry_.CopyOptions(OptionRegistry::kNoChange, *profile->konfig, *edited, false);
  controls_.StoreControls(*edited, false);
  std::swap(profile->konfig, edited);
  const mediation::TProfil record = book_.ToServerRecord(*profile);
  if (!AtServer([&] { server_.UpdateProfile(record); })) {
    std::swap(profile->konfig, edited);
    return false;
  }
  stored_ = true;
  return true;
}

bool StartProfileManager::SaveAs() {
  const TKXProfile* source = book_.Profile(shown_);
  if (source == nullptr) return false;
  const std::optional<std::string> typed = questions_.AskName(UniqueProfileName(book_.Profiles()));
  if (!typed) return false;
  const std::string name = CleanProfileName(*typed);
  const NameCheck check = ValidateProfileName(book_.Profiles(), name, false);
  if (check != NameCheck::kValid) {
    questions_.ShowMessage(NameCheckMessage(check, name));
    return false;
  }
  // The new profile's settings are the source's settings overlaid with the controls.
  config::TClientProgrammKonfig edited{config::ConfigEnvironment{}};
  registry_.CopyOptions(OptionRegistry::kNoChange, *source->konfig, edited, false);
  controls_.StoreControls(edited, false);
  // The changes went into the new profile; the one shown keeps what it had.
  controls_.LoadControls(*source->konfig);
  // Insert clears shown_ and selects the new profile, so the source is not offered for saving
  // again.
  return Insert(name, registry_.OptionsToText(edited, {}, false));
}

bool StartProfileManager::Close() { return OfferToSave(); }

}  // namespace kx::profiles
