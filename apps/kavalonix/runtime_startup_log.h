#pragma once
// The start-up's log: the program runtime's log writer and start banner.

#include "runtime/program_runtime.h"
#include "startup/startup_log.h"

namespace kx::app {

class RuntimeStartupLog final : public startup::StartupLog {
 public:
  explicit RuntimeStartupLog(runtime::ProgramRuntime& runtime) : runtime_(runtime) {}
  void Log(std::string_view line) override { runtime_.Logger().Log(line); }
  void WriteStartBanner() override { runtime_.WriteStartBanner(); }
  void StartSessionPart() override { runtime_.Logger().EndBuffering(); }

 private:
  runtime::ProgramRuntime& runtime_;
};

}  // namespace kx::app
