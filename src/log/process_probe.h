#pragma once
// Tells whether a process id belongs to a live process of this same program. The log writer asks
// before it merges the temporary log file a process left behind: the file of a process that still
// runs must never be merged, since that process goes on appending to it.
//
// Implementations: ProcProcessProbe (proc_process_probe.h) reads /proc; tests pass a fake.
// Methods may be called from any thread.

namespace kx::log {

class ProcessProbe {
 public:
  virtual ~ProcessProbe() = default;

  // True when pid names a process that exists and runs the same program. When in doubt (the
  // process exists but what it runs cannot be read) the answer must be true, because a wrong
  // "true" only delays a merge while a wrong "false" merges a file still being written.
  virtual bool IsRunningSameProgram(int pid) const = 0;
};

}  // namespace kx::log
