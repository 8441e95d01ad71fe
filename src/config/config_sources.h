#pragma once
// Where TClientProgrammKonfig::Reload takes its configuration strings from, besides the fixed
// string below, the server string (held by the configuration object) and the settings store.
// ProcessConfigSources is the program's; tests give their own.
//
// Reload calls these on the thread that runs it (the main thread); an implementation need not
// be thread-safe. A method may throw to report a source that cannot be read; Reload logs the
// message and stops.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::config {

// Built into the program and applied first and last on every reload, so these values cannot be
// changed by any other source.
inline constexpr std::string_view kFixedConfigString =
    "vers:4.1.0.1019;kben:0;pben:1;sopt:1;sskm:0;kamp:0;niin:0;prod:DUO;mcvw:0;otsu:0;oass:0";

class ConfigSources {
 public:
  virtual ~ConfigSources() = default;

  // The deployment's configuration string (from the deployment file).
  virtual std::string DeploymentString() const = 0;

  // The program file's path, for the program-file-name source.
  virtual std::string ProgramPath() const = 0;

  // The program's arguments without the program path.
  virtual std::vector<std::string> Arguments() const = 0;

  // The text of the INI file beside the program, or std::nullopt when there is none.
  virtual std::optional<std::string> IniText() const = 0;
};

}  // namespace kx::config
