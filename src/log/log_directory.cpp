/*
 * Picks the log folder from XDG_STATE_HOME or HOME through the given lookup and creates it one
 * level at a time with mkdir.
 */
#include "log/log_directory.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace kx::log {
namespace {

constexpr const char* kProgramFolder = "kavalonix";

std::optional<std::filesystem::path> AbsoluteVariable(const EnvironmentLookup& environment,
                                                      std::string_view name) {
  const auto value = environment(name);
  // An unset, empty or relative value all count as unset. For example, XDG_STATE_HOME=state with
  // HOME=/home/u gives /home/u/.local/state/ plus the program folder.
  if (!value || value->empty() || value->front() != '/') return std::nullopt;
  return std::filesystem::path(*value);
}

}  // namespace

std::filesystem::path DefaultLogDirectory(const EnvironmentLookup& environment) {
  if (const auto state = AbsoluteVariable(environment, "XDG_STATE_HOME")) {
    return *state / kProgramFolder;
  }
  if (const auto home = AbsoluteVariable(environment, "HOME")) {
    return *home / ".local" / "state" / kProgramFolder;
  }
  return {};
}

bool CreatePrivateDirectory(const std::filesystem::path& folder) {
  if (folder.empty()) return false;
  std::filesystem::path partial;
  for (const std::filesystem::path& part : folder.lexically_normal()) {
    partial /= part;
    // Empty parts from a trailing slash, and the root itself, are skipped. An existing level
    // reports EEXIST, which is accepted.
    if (part.empty() || partial == partial.root_path()) continue;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  std::error_code error;
  // EEXIST is also reported for a plain file of that name, so the final check confirms that a
  // folder really exists.
  return std::filesystem::is_directory(folder, error);
}

}  // namespace kx::log
