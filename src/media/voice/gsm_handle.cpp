/*
 * Makes a libgsm state in WAV49 mode, throwing std::bad_alloc when creation fails.
 */
#include "media/voice/gsm_handle.h"

#include <new>

namespace kx::media::voice {

GsmState MakeWav49State() {
  GsmState state(gsm_create());
  if (!state) throw std::bad_alloc();
  int on = 1;
  gsm_option(state.get(), GSM_OPT_WAV49, &on);
  return state;
}

}  // namespace kx::media::voice
