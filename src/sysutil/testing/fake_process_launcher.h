#pragma once
// ProcessLauncher that records what it was asked to start and answers with a set result.

#include "sysutil/process_launcher.h"

namespace kx::sysutil {

struct FakeProcessLauncher final : ProcessLauncher {
  bool result = true;
  std::vector<std::vector<std::string>> started;

  bool Start(const std::vector<std::string>& argv) override {
    started.push_back(argv);
    return result;
  }
};

}  // namespace kx::sysutil
