#pragma once
// A libgsm state in its WAV49 mode, freed with its owner.

#include <gsm.h>

#include <memory>

namespace kx::media::voice {

struct GsmStateFree {
  void operator()(gsm state) const { gsm_destroy(state); }
};
using GsmState = std::unique_ptr<struct gsm_state, GsmStateFree>;

// Throws std::bad_alloc when libgsm cannot make a state.
GsmState MakeWav49State();

}  // namespace kx::media::voice
