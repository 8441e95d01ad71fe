#pragma once
// SessionProfileManager: what the session's profile manager does, without its window. It edits
// the running session's settings: the controls show the running configuration under the name of
// the profile the setting prof names (the standard profile when none); opening another profile
// shows that profile's settings; Apply makes what the controls say the live settings through
// ProfileBook::ApplyProfile, so the changes reach the participant in the next cycle, and tells
// the participant list the active profile's name and whether the settings differ from it.
//
// Borrowed collaborators must outlive it. Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/profiles/profile_book.h"
#include "admin/profiles/profile_controls.h"

namespace kx::profiles {

class SessionProfileManager {
 public:
  // The participant list's profile display: the value of prof and whether it was changed.
  using ProfileShown = std::function<void(const std::string& prof, bool changed)>;

  SessionProfileManager(ProfileBook& book, OptionRegistry& registry,
                        config::TClientProgrammKonfig& running, ProfileControls& controls,
                        ProfileShown shown);

  const std::string& Edited() const { return edited_; }
  // The profile menu's entries in order: save, save as, a separator (empty), then one "open"
  // entry per profile, local profiles first.
  std::vector<std::string> MenuTexts() const;

  // Shows the named profile's settings; the window counts as changed then.
  bool OpenProfile(std::string_view name);
  bool ApplyEnabled() const { return opened_ || controls_.AnyControlChanged(); }
  // The controls become the live settings.
  void Apply();

 private:
  ProfileBook& book_;
  OptionRegistry& registry_;
  config::TClientProgrammKonfig& running_;
  ProfileControls& controls_;
  ProfileShown shown_;
  std::string edited_;
  bool opened_ = false;
};

}  // namespace kx::profiles
