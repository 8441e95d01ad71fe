#pragma once
// The directory groups of the current user, for the directory-client authorisation (type 3).
// Implemented by the directory-groups module; the authorisation only asks.

#include <string>
#include <vector>

namespace kx::mediation {

struct DirectoryGroups {
  enum class Status {
    kFound,        // groups and domain_name are valid
    kNotInDomain,  // the computer belongs to no directory domain
    kFailed,       // the lookup failed; error_text says why
  };

  Status status = Status::kNotInDomain;
  // The domain's name, followed by "=" and its GUID when a domain controller answered.
  std::string domain_name;
  std::vector<std::string> groups;
  std::string error_text;
};

class DirectoryLookup {
 public:
  virtual ~DirectoryLookup() = default;

  // May block while the directory answers; called on the main thread during the sign-in.
  virtual DirectoryGroups CurrentUserGroups() = 0;
};

}  // namespace kx::mediation
