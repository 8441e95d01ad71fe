/*
 * Terminates a child, moving from SIGTERM to SIGKILL after the grace time, and reaps it.
 */
#include "testing/stop_child.h"

#include <signal.h>
#include <sys/wait.h>

#include <thread>

namespace kx::testing {

int StopChild(pid_t pid, std::chrono::milliseconds grace) {
  kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  int raw = 0;
  // 0 means still running; -1 for a non-child leaves raw at 0.
  while (waitpid(pid, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return raw;
}

}  // namespace kx::testing
