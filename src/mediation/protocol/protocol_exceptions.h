#pragma once
// The two exceptions of the sign-in sequence. Both carry a message only.
//
// EVMSNeuProtException: the sequence cannot go on (no mediation server reachable, no way to the
// communication server); its German message becomes the program's exit text.
// EShowStartScreen: a step wants the user back on the start screen; SignOn then starts the
// sequence again from its first step.

#include <stdexcept>
#include <string>

namespace kx::mediation {

class EVMSNeuProtException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EShowStartScreen : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kx::mediation
