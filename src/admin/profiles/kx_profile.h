#pragma once
// TKXProfile: a named set of live options with who may use it. Its configuration object is its
// own (made from the running configuration, see ProfileBook); the profile number is the
// server's number of a server profile (0 for a local one), kept so that updates name it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "config/client_programm_konfig.h"
#include "foundation/s_string_list.h"

namespace kx::profiles {

enum class ProfileKind : std::int32_t { kLocal = 1, kServer = 2 };
std::string_view ToString(ProfileKind kind);

// Who may use a profile; every flag is 1 unless set otherwise.
struct ProfileAccess {
  std::int32_t participant_authorization = 1;  // KundenAutorisierung
  foundation::TSStringList participant_users;
  std::int32_t all_participants = 1;
  foundation::TSStringList consultant_users;
  std::int32_t all_consultants = 1;
};

struct TKXProfile {
  std::string name;
  ProfileKind kind = ProfileKind::kLocal;
  std::unique_ptr<config::TClientProgrammKonfig> konfig;
  ProfileAccess access;
  std::int32_t profile_number = 0;  // ProfilNr of a server profile
};

}  // namespace kx::profiles
