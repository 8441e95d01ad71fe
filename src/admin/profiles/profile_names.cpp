/*
 * Proposes profile names, cleans typed names and checks them against the profile list, whose Find
 * decides what counts as taken. Cleaning removes stars, trims blanks, unquotes and cuts to a
 * character count, in that order.
 */
#include "admin/profiles/profile_names.h"

#include <exception>

#include "foundation/int_text.h"
#include "foundation/quoting.h"
#include "foundation/text_trim.h"
#include "foundation/utf8.h"

namespace kx::profiles {
namespace {

std::string FirstFree(const TKXProfileList& profiles, const std::string& base) {
  // Tries base1, base2 and so on, returning the first absent name. With base1 and base2 taken it
  // returns base3, and the loop ends only when a free name is found.
  for (std::int64_t n = 1;; ++n) {
    std::string name = base + foundation::IntToStr(n);
    if (profiles.Find(name) < 0) return name;
  }
}

// The first count characters; a malformed byte counts as one.
std::string FirstChars(std::string_view text, std::size_t count) {
  // i counts bytes and taken counts characters. A decode length of 0 advances one byte, so the
  // loop always moves on and never cuts inside a well-formed sequence.
  std::size_t i = 0;
  for (std::size_t taken = 0; i < text.size() && taken < count; ++taken) {
    char32_t cp = 0;
    const std::size_t length = foundation::DecodeUtf8(text, i, cp);
    i += length == 0 ? 1 : length;
  }
  return std::string(text.substr(0, i));
}

}  // namespace

std::string UniqueProfileName(const TKXProfileList& profiles) {
  return FirstFree(profiles, "Neues Profil");
}

std::string CopyProfileName(const TKXProfileList& profiles, std::string_view name) {
  const std::string copy = "Kopie von " + std::string(name);
  // The plain copy name is tried first. Only when it is taken is a number appended, so a taken
  // "Kopie von A" gives "Kopie von A1".
  return profiles.Find(copy) < 0 ? copy : FirstFree(profiles, copy);
}

std::string CleanProfileName(std::string_view typed) {
  std::string name;
  // The input is first cut to four bytes per allowed input character, the longest UTF-8 sequence,
  // which bounds the work before stars are removed.
  for (const char c : typed.substr(0, 4 * kMaxProfileNameInput)) {
    if (c != '*') name += c;
  }
  name = std::string(foundation::TrimBlanks(name));
  // Unquoting runs only for a name that begins and ends with a double quote after trimming.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
    try {
      name = foundation::UnquoteField(name);
    } catch (const std::exception&) {
      name = name.substr(1, name.size() - 2);  // a lone quote inside: keep it as typed
    }
  }
  // The character limit applies last, after unquoting, so the removed quotes do not count against
  // it.
  return FirstChars(name, kMaxProfileNameChars);
}

std::string_view ToString(NameCheck check) {
  switch (check) {
    case NameCheck::kValid:
      return "valid";
    case NameCheck::kEmpty:
      return "empty";
    case NameCheck::kExists:
      return "exists";
    case NameCheck::kAskOverwrite:
      return "ask overwrite";
  }
  return "?";
}

NameCheck ValidateProfileName(const TKXProfileList& profiles, std::string_view name,
                              bool overwrite_allowed) {
  if (name.empty()) return NameCheck::kEmpty;
  const int position = profiles.Find(name);
  if (position < 0) return NameCheck::kValid;
  // Overwrite is offered only when allowed and only for a server profile; a local profile of that
  // name gives kExists.
  if (overwrite_allowed &&
      profiles.At(static_cast<std::size_t>(position)).kind == ProfileKind::kServer) {
    return NameCheck::kAskOverwrite;
  }
  return NameCheck::kExists;
}

std::string NameCheckMessage(NameCheck check, std::string_view name) {
  switch (check) {
    case NameCheck::kEmpty:
      return "Bitte geben Sie einen Profilnamen an!";
    case NameCheck::kExists:
      return "Der Profilname '" + std::string(name) +
             "' existiert bereits. Bitte w\xC3\xA4hlen Sie einen anderen Profilnamen!";
    case NameCheck::kAskOverwrite:
      return "Das Profil '" + std::string(name) +
             "' existiert bereits. M\xC3\xB6"
             "chten Sie dieses Profil wirklich \xC3\xBC"
             "berschreiben?";
    case NameCheck::kValid:
      break;
  }
  // kValid gives an empty message.
  return {};
}

}  // namespace kx::profiles
