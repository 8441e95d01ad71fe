/*
 * Blocks SIGTERM and SIGINT in the creating thread, then delivers them through sigwait or through
 * a signalfd built from the same stored set.
 */
#include "platform/stop_signals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace kx::platform {

StopSignals::StopSignals() {
  sigemptyset(&set_);
  sigaddset(&set_, SIGTERM);
  sigaddset(&set_, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set_, nullptr);
}

int StopSignals::Wait() const {
  int signal = 0;
  sigwait(&set_, &signal);
  return signal;
}

UniqueFd StopSignals::OpenDescriptor() const {
  return UniqueFd(signalfd(-1, &set_, SFD_CLOEXEC | SFD_NONBLOCK));
}

void StopSignals::Drain(int descriptor) {
  signalfd_siginfo info;
  // Each full read takes one pending signal, and the non-blocking descriptor ends the loop once
  // none is left.
  while (read(descriptor, &info, sizeof info) == sizeof info) {
  }
}

}  // namespace kx::platform
