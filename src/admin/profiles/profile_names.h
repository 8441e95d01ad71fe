#pragma once
// The rules for the names of profiles in the profile manager: a proposed name for a new profile
// or a copy, the cleaning of a name the user typed, and the check before it is taken. Names
// compare without regard to case. Texts are UTF-8; the length limit counts characters.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "admin/profiles/kx_profile_list.h"

namespace kx::profiles {

inline constexpr std::size_t kMaxProfileNameChars = 40;
inline constexpr std::size_t kMaxProfileNameInput = 255;  // what the input dialog takes

// "Neues Profil" + the first number from 1 that names no profile (UniqueProfileName).
std::string UniqueProfileName(const TKXProfileList& profiles);
// For a copy: "Kopie von <name>", with the first free number appended when that name exists.
std::string CopyProfileName(const TKXProfileList& profiles, std::string_view name);

// The name as it is taken: every "*" removed, blanks trimmed, enclosing double quotes removed,
// at most kMaxProfileNameChars characters.
std::string CleanProfileName(std::string_view typed);

enum class NameCheck : std::uint8_t {
  kValid,
  kEmpty,         // "Bitte geben Sie einen Profilnamen an!"
  kExists,        // "Der Profilname '%s' existiert bereits. ..."
  kAskOverwrite,  // a server profile of that name may be overwritten: ask first
};
std::string_view ToString(NameCheck check);

// ValidateProfileName: a cleaned name against the list. With overwrite_allowed, an existing
// server profile of that name asks instead of refusing.
NameCheck ValidateProfileName(const TKXProfileList& profiles, std::string_view name,
                              bool overwrite_allowed);

// The German text the profile manager shows for a check that is not kValid.
std::string NameCheckMessage(NameCheck check, std::string_view name);

}  // namespace kx::profiles
