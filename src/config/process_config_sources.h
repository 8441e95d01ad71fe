#pragma once
// The configuration sources of the running program: its path and arguments as given at start,
// the deployment string read from the deployment file, and the INI file beside the program,
// read afresh on every call.
//
// Not thread-safe beyond what ConfigSources promises; the object only reads files.

#include <filesystem>
#include <string>
#include <vector>

#include "config/config_sources.h"

namespace kx::config {

// The program's path with a final ".exe" (any case) removed; the program's companion files
// (INI file, deployment file) are named by appending to it.
std::string ProgramBasePath(std::string_view program_path);

// The INI file of a program: "/opt/kx/kavalonix" gives "/opt/kx/kavalonix.ini".
std::filesystem::path IniPathFor(std::string_view program_path);

class ProcessConfigSources final : public ConfigSources {
 public:
  // Files larger than this are refused rather than read.
  static constexpr std::uintmax_t kMaxIniSize = 1 << 20;

  ProcessConfigSources(std::string program_path, std::vector<std::string> arguments,
                       std::string deployment_string);

  std::string DeploymentString() const override { return deployment_string_; }
  std::string ProgramPath() const override { return program_path_; }
  std::vector<std::string> Arguments() const override { return arguments_; }

  // std::nullopt when the file does not exist. Throws std::runtime_error (message naming the
  // file) when it exists but cannot be read, is not a regular file or exceeds kMaxIniSize.
  std::optional<std::string> IniText() const override;

 private:
  std::string program_path_;
  std::vector<std::string> arguments_;
  std::string deployment_string_;
};

}  // namespace kx::config
