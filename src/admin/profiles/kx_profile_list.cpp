/*
 * Keeps the owned profiles in insertion order; Find compares names without regard to case and
 * returns the first match, so a later duplicate name is never found.
 */
#include "admin/profiles/kx_profile_list.h"

#include "config/ascii_case.h"

namespace kx::profiles {

std::string_view ToString(ProfileKind kind) {
  switch (kind) {
    case ProfileKind::kLocal:
      return "local";
    case ProfileKind::kServer:
      return "server";
  }
  return "?";
}

int TKXProfileList::Find(std::string_view name) const {
  for (std::size_t i = 0; i < profiles_.size(); ++i) {
    if (config::EqualsNoCase(profiles_[i]->name, name)) return static_cast<int>(i);
  }
  return -1;
}

TKXProfile& TKXProfileList::Add(std::unique_ptr<TKXProfile> profile) {
  profiles_.push_back(std::move(profile));
  return *profiles_.back();
}

void TKXProfileList::Remove(std::size_t position) {
  // A position past the end is ignored.
  if (position < profiles_.size()) profiles_.erase(profiles_.begin() + position);
}

}  // namespace kx::profiles
