/*
 * Edits the running session's settings. On construction the manager loads the running
 * configuration into the controls and names it after the profile that prof points to. Opening a
 * profile replaces what the controls show and marks the window as changed. Apply then builds a new
 * configuration from the running one plus the controls and gives it to the book. It also writes
 * prof and reports the result through the ProfileShown callback.
 */
#include "admin/profiles/session_profile_manager.h"

#include "config/ascii_case.h"

namespace kx::profiles {

SessionProfileManager::SessionProfileManager(ProfileBook& book, OptionRegistry& registry,
                                             config::TClientProgrammKonfig& running,
                                             ProfileControls& controls, ProfileShown shown)
    : book_(book),
      registry_(registry),
      running_(running),
      controls_(controls),
      shown_(std::move(shown)) {
  const TKXProfile* named = book_.Profile(running_.Get(config::TextKey::prof));
  // When prof names no profile in the book, the standard profile's name is shown.
  edited_ = named != nullptr ? named->name : std::string(kStandardProfileName);
  controls_.LoadControls(running_);
}

std::vector<std::string> SessionProfileManager::MenuTexts() const {
  std::vector<std::string> texts{"Profil '" + edited_ + "' speichern", "Als neues Profil speichern",
                                 ""};
  // The list is walked twice, local profiles first and then server profiles, each in the book's
  // order.
  for (const ProfileKind kind : {ProfileKind::kLocal, ProfileKind::kServer}) {
    for (std::size_t i = 0; i < book_.Profiles().Count(); ++i) {
      const TKXProfile& profile = book_.Profiles().At(i);
      if (profile.kind == kind)
        texts.push_back("Profil '" + profile.name +
                        "' \xC3\xB6"
                        "ffnen");
    }
  }
  return texts;
}

bool SessionProfileManager::OpenProfile(std::string_view name) {
  const TKXProfile* profile = book_.Profile(name);
  if (profile == nullptr) return false;
  edited_ = profile->name;
  controls_.LoadControls(*profile->konfig);
  opened_ = true;
  return true;
}

void SessionProfileManager::Apply() {
  // Taken before anything is stored, so it reports the edits made in the window.
  const bool changed = controls_.AnyControlChanged();
  config::TClientProgrammKonfig wanted{config::ConfigEnvironment{}};
  // Start from the running options with no change applied, then overlay what the controls say.
  registry_.CopyOptions(OptionRegistry::kNoChange, running_, wanted, false);
  controls_.StoreControls(wanted, false);
  book_.ApplyProfile(wanted);
  const std::string prof =
      config::EqualsNoCase(edited_, kStandardProfileName) ? std::string() : edited_;
  running_.Set(config::TextKey::prof, prof);
  opened_ = false;
  if (shown_) shown_(prof, changed);
}

}  // namespace kx::profiles
