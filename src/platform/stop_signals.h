#pragma once
// SIGTERM and SIGINT for a server program that stops cleanly on them. Creating the object
// blocks both signals in the calling thread, so every thread started afterwards inherits the
// block and no worker is ever interrupted; Wait() then takes the next one synchronously.
// Create it in main before starting any thread.

#include <signal.h>

namespace kx::platform {

class StopSignals {
 public:
  StopSignals();

  // Blocks until SIGTERM or SIGINT arrives; returns its number.
  int Wait() const;

 private:
  sigset_t set_;
};

}  // namespace kx::platform
