#pragma once
// Where the profile manager stores profiles: the mediation server's profile operations. The
// program's implementation goes through the protocol object, which logs each call and raises
// its failures (std::exception with the message to show). Main thread only.

#include <vector>

#include "mediation/objects/profil.h"

namespace kx::profiles {

class ProfileServer {
 public:
  virtual ~ProfileServer() = default;
  virtual void InsertProfile(const mediation::TProfil& profile) = 0;
  virtual void UpdateProfile(const mediation::TProfil& profile) = 0;
  virtual void DeleteProfile(const mediation::TProfil& profile) = 0;
  // The server's profiles as they are now (for the numbers it gave new ones).
  virtual std::vector<mediation::TProfil> ServerProfiles() = 0;
};

}  // namespace kx::profiles
