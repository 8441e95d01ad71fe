/*
 * Picks the user's settings folder from two environment values, preferring XDG_CONFIG_HOME over
 * HOME, and takes either only when it is absolute.
 */
#include "store/default_settings_folders.h"

#include <cstdlib>

namespace kx::store {
namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::optional<std::filesystem::path> UserSettingsFolder(const char* xdg_config_home,
                                                        const char* home) {
  // For example XDG_CONFIG_HOME "cfg" is relative and falls through to HOME "/home/u", giving
  // "/home/u/.config/kavalonix/"; null and empty values fall through the same way.
  if (IsAbsolute(xdg_config_home)) return std::filesystem::path(xdg_config_home) / "kavalonix/";
  if (IsAbsolute(home)) return std::filesystem::path(home) / ".config/kavalonix/";
  return std::nullopt;
}

std::optional<std::filesystem::path> UserSettingsFolderFromEnvironment() {
  return UserSettingsFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

}  // namespace kx::store
