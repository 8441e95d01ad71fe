#pragma once
// EAbort: the user cancelled, or the authorisation gave up. It ends the sign-in quietly: the
// caller logs "Program aborted" and shows no message of its own.

#include <stdexcept>

namespace kx::mediation {

class EAbort : public std::runtime_error {
 public:
  EAbort() : std::runtime_error("Operation aborted") {}
};

}  // namespace kx::mediation
