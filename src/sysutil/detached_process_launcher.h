#pragma once
// ProcessLauncher that starts each program as a grandchild: an intermediate child forks it and
// exits at once, so the started program belongs to the system's reaper and never lingers as a
// zombie of ours, whether or not anyone waits for it. The started program gets its own session
// (setsid), so a terminal's Ctrl+C sent to us does not reach it, and it starts with no signal
// blocked and SIGPIPE at its default. It inherits the environment and every descriptor not marked
// close-on-exec.
//
// Start() waits only until the program's file has been executed (or failed to), reported back
// through a close-on-exec pipe; it never waits for the program to end. Between fork and exec the
// children call only async-signal-safe functions, so Start() may be called from any thread while
// other threads run.

#include "sysutil/process_launcher.h"

namespace kx::sysutil {

class DetachedProcessLauncher final : public ProcessLauncher {
 public:
  // An empty element of $PATH (which would mean the current folder) is skipped; without $PATH the
  // search uses /usr/local/bin, /usr/bin and /bin.
  bool Start(const std::vector<std::string>& argv) override;
};

}  // namespace kx::sysutil
