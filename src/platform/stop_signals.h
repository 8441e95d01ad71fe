#pragma once
// SIGTERM and SIGINT for a program that stops cleanly on them. Creating the object blocks both
// signals in the calling thread, so every thread started afterwards inherits the block and no
// worker is ever interrupted; Wait() then takes the next one synchronously, or a program with an
// event loop watches OpenDescriptor(). Create it in main before starting any thread.

#include <signal.h>

#include "platform/unique_fd.h"

namespace kx::platform {

class StopSignals {
 public:
  StopSignals();

  // Blocks until SIGTERM or SIGINT arrives; returns its number.
  int Wait() const;

  // A descriptor (non-blocking, closed on exec) that is readable while one of them is pending;
  // invalid when the system cannot make one. Drain takes the pending ones from it.
  UniqueFd OpenDescriptor() const;
  static void Drain(int descriptor);

 private:
  sigset_t set_;
};

}  // namespace kx::platform
