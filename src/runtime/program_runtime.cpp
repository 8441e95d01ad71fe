/*
 * Builds the program's process-wide objects in dependency order inside the ProgramRuntime
 * constructor: deployment, settings store, configuration sources, the configuration, then log
 * settings, placeholders, process probe and the file logger. The configuration logs through Log,
 * which keeps lines in early_lines_ until the logger exists and replays them right after it is
 * made. WriteStartBanner later writes a header block to that logger.
 */
#include "runtime/program_runtime.h"

#include <unistd.h>

#include "config/secret_mask.h"
#include "log/log_directory.h"
#include "store/default_settings_folders.h"
#include "sysutil/computer_names.h"
#include "sysutil/date_time_text.h"
#include "sysutil/local_ip.h"
#include "sysutil/machine_identifier.h"
#include "sysutil/program_version.h"

namespace kx::runtime {
namespace {

using config::BoolKey;
using config::IntKey;
using config::TextKey;

// Moves the looked-up value into caller-owned storage and returns a view into it, so the view is
// valid only while that storage lives; an unset variable gives nullopt and leaves storage
// untouched.
std::optional<std::string_view> EnvironmentValue(const log::EnvironmentLookup& environment,
                                                 std::string_view name, std::string& storage) {
  auto value = environment(name);
  if (!value) return std::nullopt;
  storage = std::move(*value);
  return storage;
}

// Unset XDG_CONFIG_HOME or HOME is passed on as a null pointer.
std::filesystem::path UserSettingsFolder(const log::EnvironmentLookup& environment) {
  const auto xdg = environment("XDG_CONFIG_HOME");
  const auto home = environment("HOME");
  const auto folder = store::UserSettingsFolder(xdg ? xdg->c_str() : nullptr,
                                                home ? home->c_str() : nullptr);
  // Without a home there is nowhere to keep the user's values; a folder that cannot be
  // created makes every write fail and every read give its default.
  return folder.value_or(std::filesystem::path());
}

}  // namespace

ProgramRuntime::ProgramRuntime(ProgramStart start, const sysutil::SystemFacts& facts,
                               const platform::WallClock& clock)
    : start_(std::move(start)), facts_(facts), clock_(clock) {
  std::string deployment_variable;
  // deployment_variable is a local that backs the view passed here, so it must stay alive until
  // DeploymentPath returns.
  const auto deployment_file = config::DeploymentPath(
      start_.arguments, EnvironmentValue(start_.environment, "KAVALONIX_DEPLOYMENT", deployment_variable),
      start_.program_path.string());
  const config::LoadedDeployment loaded = config::ReadDeploymentFile(deployment_file);
  deployment_ = loaded.deployment;

  store_ = std::make_unique<store::FileSettingsStore>(UserSettingsFolder(start_.environment),
                                                      start_.machine_settings_folder,
                                                      deployment_.envelope_key_prefix);
  sources_ = std::make_unique<config::ProcessConfigSources>(
      start_.program_path.string(), start_.arguments, deployment_.ConfigString());
  konfig_ = std::make_unique<config::TClientProgrammKonfig>(config::ConfigEnvironment{
      sysutil::ComputerName(facts_), deployment_.kx64_key_text,
      [this](std::string_view line) { Log(line); }, sources_.get(), store_.get()});
  // The configuration is filled here, before anything below reads from it; the logger's machine
  // identifier needs vtnr.
  konfig_->Reload(0);

  log_settings_ = std::make_unique<ConfigLogSettings>(*konfig_);
  placeholders_ = std::make_unique<SystemPlaceholderValues>(start_.program_path, *konfig_, facts_);
  processes_ = std::make_unique<log::ProcProcessProbe>(start_.proc_root);
  const auto log_folder = log::DefaultLogDirectory(start_.environment);
  log::CreatePrivateDirectory(log_folder);
  // The logger comes last because it reads vtnr from the filled configuration and holds references
  // to the log settings, process probe and placeholders made just above.
  logger_ = std::make_unique<log::tFileLogger>(
      log_folder, start_.program_path.filename().string(), static_cast<int>(getpid()),
      sysutil::MachineIdentifier(facts_, konfig_->Get(IntKey::vtnr)), clock_, *log_settings_,
      *processes_, *placeholders_);
  // Lines logged while the configuration was filled are replayed in their order and then dropped;
  // from here on Log writes straight to the logger.
  for (const auto& line : early_lines_) logger_->Log(line);
  early_lines_.clear();
  if (loaded.readable_by_others) {
    logger_->Log("Deployment file readable by others:<tab>" + deployment_file.string());
  }

  if (konfig_->Get(BoolKey::flog)) logger_->EndBuffering();
  if (konfig_->Get(BoolKey::loer)) logger_->CollectOrphanLogs();
}

ProgramRuntime::~ProgramRuntime() = default;

void ProgramRuntime::WriteStartBanner() {
  const std::string rule(57, '=');
  logger_->Log("");
  logger_->Log("");
  logger_->Log(rule);
  logger_->Log("================== " + sysutil::DateTimeText(clock_.Now()) + " ==================");
  logger_->Log(rule);
  logger_->Log("Computername=" + sysutil::ComputerName(facts_) +
               " Version=" + sysutil::ProgramVersion() + " Produkt=" + konfig_->Get(TextKey::prod) +
               " prrf=|" + konfig_->Get(TextKey::prrf) + "|");
  std::string addresses;
  // Addresses are joined by single spaces with none in front; an empty list leaves nothing after
  // the tab.
  for (const auto& address : sysutil::LocalIpList(facts_)) {
    addresses += (addresses.empty() ? "" : " ") + address;
  }
  logger_->Log("IP Addresses:<tab>" + addresses);
  // The program path is put first, as in a C argv, since start_.arguments holds only the arguments
  // after it.
  std::vector<std::string> argv{start_.program_path.string()};
  argv.insert(argv.end(), start_.arguments.begin(), start_.arguments.end());
  logger_->Log("Program location ('argv'):<tab>" + config::LoggableArguments(argv));
}

// The configuration's callback can run during construction, before logger_ is set, so a null
// logger means the line must wait in early_lines_.
void ProgramRuntime::Log(std::string_view line) {
  if (logger_) {
    logger_->Log(line);
  } else {
    early_lines_.emplace_back(line);
  }
}

}  // namespace kx::runtime
