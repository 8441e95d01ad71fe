#pragma once
// Where the log files live: the program's folder of the XDG state directory, which holds data
// that should survive a restart but is not worth backing up. The folder is private to the user
// (mode 0700): log lines name servers, sessions and users.

#include <filesystem>

#include "log/environment.h"

namespace kx::log {

// $XDG_STATE_HOME/kavalonix when XDG_STATE_HOME is set to an absolute path (the XDG rules ignore
// a relative one), else $HOME/.local/state/kavalonix when HOME is set and absolute; an empty
// path when neither is.
std::filesystem::path DefaultLogDirectory(const EnvironmentLookup& environment);

// Creates folder with every missing parent, each new folder with mode 0700; existing folders keep
// their mode. True when folder is a folder afterwards.
bool CreatePrivateDirectory(const std::filesystem::path& folder);

}  // namespace kx::log
