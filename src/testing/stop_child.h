#pragma once
// Stops a child process a test started: SIGTERM, then SIGKILL once the grace time has passed,
// and reaps it so no zombie is left. Polls every 5 ms on the calling thread; a test helper, so
// the real clock is fine here.

#include <sys/types.h>

#include <chrono>

namespace kx::testing {

// Returns the raw wait status of pid (0 when it was not a child of this process).
int StopChild(pid_t pid, std::chrono::milliseconds grace);

}  // namespace kx::testing
