#pragma once
// ProcessProbe on Linux, from /proc. A process id is a live process of this same program when
// /proc/<pid> exists and either its executable (the target of /proc/<pid>/exe) is this process's
// executable, or its command name (/proc/<pid>/comm) is this process's. An executable replaced by
// an update reads as "<path> (deleted)" and still counts as the same. When the process exists but
// neither can be compared (another user's process, a zombie), the answer is true, as the
// interface asks for in doubt.
//
// Reads only; safe from any thread.

#include <filesystem>
#include <string>

#include "log/process_probe.h"

namespace kx::log {

class ProcProcessProbe final : public ProcessProbe {
 public:
  // proc_root is the proc file system, another folder only in tests; this process's executable
  // and command name are read once, from <proc_root>/self.
  explicit ProcProcessProbe(std::filesystem::path proc_root = "/proc");

  bool IsRunningSameProgram(int pid) const override;

 private:
  std::filesystem::path proc_root_;
  std::string own_exe_;   // empty when unreadable
  std::string own_comm_;  // empty when unreadable
};

}  // namespace kx::log
