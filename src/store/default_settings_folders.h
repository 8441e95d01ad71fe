#pragma once
// Where the program keeps its stores unless told otherwise: the user's store in
// $XDG_CONFIG_HOME/kavalonix/ (when that variable holds an absolute path, as the XDG base
// directory rules ask), else in $HOME/.config/kavalonix/; the machine's read-only store in
// /etc/kavalonix/.

#include <filesystem>
#include <optional>

namespace kx::store {

inline constexpr const char* kMachineSettingsFolder = "/etc/kavalonix/";

// The user's folder from the two variables' values (nullptr when unset). Nothing when neither
// gives an absolute path.
std::optional<std::filesystem::path> UserSettingsFolder(const char* xdg_config_home,
                                                        const char* home);

// The same from the process environment.
std::optional<std::filesystem::path> UserSettingsFolderFromEnvironment();

}  // namespace kx::store
