#pragma once
// Starts other programs: the browser or mail program for a link, later installers. Programs are
// started directly with an argument vector, never through a shell, so no character of an argument
// can change what runs.
//
// The program creates one DetachedProcessLauncher (detached_process_launcher.h) and hands it
// down; tests pass a fake that records the argument vectors.

#include <string>
#include <vector>

namespace kx::sysutil {

class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;

  // Starts argv[0] with argv[1..] as its arguments and does not wait for it to end. A name without
  // "/" is looked up in $PATH. Returns true when the program was started (its file could be
  // executed), false when argv is empty or the start failed. Whether several threads may call it
  // at once is up to the implementation.
  virtual bool Start(const std::vector<std::string>& argv) = 0;
};

}  // namespace kx::sysutil
