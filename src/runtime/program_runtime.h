#pragma once
// The process-wide objects every start of the consultant's program makes before any window:
// the deployment, the settings store, the configuration filled from all its sources, and the
// log writer. Creating them is the program's unit initialisation; the start banner follows
// once the main window exists.
//
//   ProgramRuntime runtime({program_path, arguments, environment}, clock);  // may throw
//   runtime.Konfig().Get(config::TextKey::titl);
//   runtime.Logger().Log("...");
//
// Order: the deployment file is read (a missing or broken one throws EDeploymentException
// with a German message for the user); the store and the configuration follow; lines the
// configuration logs while it is filled wait until the log writer exists, which needs the
// contract number for its file names. Then logging starts at once when "flog" is set, and
// left-behind log files of dead processes are collected when "loer" is set.
//
// Main thread; the objects inside are safe for other threads as their own headers say.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/client_programm_konfig.h"
#include "config/deployment_file.h"
#include "config/process_config_sources.h"
#include "log/environment.h"
#include "log/file_logger.h"
#include "log/proc_process_probe.h"
#include "platform/clock.h"
#include "runtime/config_log_settings.h"
#include "runtime/system_placeholder_values.h"
#include "store/file_settings_store.h"
#include "sysutil/system_facts.h"

namespace kx::runtime {

struct ProgramStart {
  std::filesystem::path program_path;   // the running program's file
  std::vector<std::string> arguments;   // without the program path
  log::EnvironmentLookup environment;   // the process environment, or a test's
  std::filesystem::path machine_settings_folder = "/etc/kavalonix/";
  std::filesystem::path proc_root = "/proc";
};

class ProgramRuntime {
 public:
  // facts and clock must outlive the runtime.
  ProgramRuntime(ProgramStart start, const sysutil::SystemFacts& facts,
                 const platform::WallClock& clock);
  ~ProgramRuntime();

  config::TClientProgrammKonfig& Konfig() { return *konfig_; }
  log::tFileLogger& Logger() { return *logger_; }
  store::SettingsStore& Store() { return *store_; }
  const config::Deployment& Deployment() const { return deployment_; }

  // The start banner: date, computer, version, product, local addresses and the arguments
  // with every secret hidden.
  void WriteStartBanner();

 private:
  void Log(std::string_view line);

  const ProgramStart start_;
  const sysutil::SystemFacts& facts_;
  const platform::WallClock& clock_;
  config::Deployment deployment_;
  std::unique_ptr<store::FileSettingsStore> store_;
  std::unique_ptr<config::ProcessConfigSources> sources_;
  std::unique_ptr<config::TClientProgrammKonfig> konfig_;
  std::unique_ptr<ConfigLogSettings> log_settings_;
  std::unique_ptr<SystemPlaceholderValues> placeholders_;
  std::unique_ptr<log::ProcProcessProbe> processes_;
  std::unique_ptr<log::tFileLogger> logger_;
  std::vector<std::string> early_lines_;  // logged before the log writer existed
};

}  // namespace kx::runtime
