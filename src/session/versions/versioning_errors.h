#pragma once
// Errors of the module version registry. They report mistakes of this program's own code (a
// module declaring too many versions, a version set that the module cannot speak); nothing a
// peer sends raises them, since peer texts are checked and bounded before use.

#include <stdexcept>
#include <string>

namespace kx::session::versions {

class EVersioningError : public std::runtime_error {
 public:
  explicit EVersioningError(const std::string& what) : std::runtime_error(what) {}
};

// A module already holds the most supported versions it can.
class EVersionTooManyVersions : public EVersioningError {
 public:
  EVersionTooManyVersions() : EVersioningError("Too many supported Versions") {}
};

// A version that is neither 0 ("none") nor one the module supports.
class EVersionNotSupportedError : public EVersioningError {
 public:
  EVersionNotSupportedError() : EVersioningError("Illegal versiontype") {}
};

}  // namespace kx::session::versions
