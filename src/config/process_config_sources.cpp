/*
 * Provides the path helpers that name the program's companion files, and the ConfigSources
 * implementation that hands out the values given at construction. IniText reads the INI file from
 * disk again on every call, limited to kMaxIniSize.
 */
#include "config/process_config_sources.h"

#include <stdexcept>

#include "config/ascii_case.h"
#include "config/bounded_file.h"

namespace kx::config {

std::string ProgramBasePath(std::string_view program_path) {
  constexpr std::string_view kExe = ".exe";
  // Case is ignored, so "/x/Tool.EXE" gives "/x/Tool"; a path shorter than four characters is
  // returned unchanged.
  if (program_path.size() >= kExe.size() &&
      EqualsNoCase(program_path.substr(program_path.size() - kExe.size()), kExe)) {
    program_path.remove_suffix(kExe.size());
  }
  return std::string(program_path);
}

std::filesystem::path IniPathFor(std::string_view program_path) {
  return ProgramBasePath(program_path) + ".ini";
}

ProcessConfigSources::ProcessConfigSources(std::string program_path,
                                           std::vector<std::string> arguments,
                                           std::string deployment_string)
    : program_path_(std::move(program_path)),
      arguments_(std::move(arguments)),
      deployment_string_(std::move(deployment_string)) {}

std::optional<std::string> ProcessConfigSources::IniText() const {
  const std::filesystem::path path = IniPathFor(program_path_);
  BoundedFile file = ReadBoundedFile(path, kMaxIniSize);
  // A missing file is normal and yields nothing; only kError, however ReadBoundedFile reports it,
  // becomes an exception naming the path.
  switch (file.status) {
    case BoundedFile::Status::kOk:
      return std::move(file.content);
    case BoundedFile::Status::kMissing:
      return std::nullopt;
    case BoundedFile::Status::kError:
      break;
  }
  throw std::runtime_error("INI file '" + path.string() + "': " + file.error);
}

}  // namespace kx::config
