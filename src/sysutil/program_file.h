#pragma once
// Removing the program's own file after an uninstall-like end.
//
// Linux lets a running program's file be unlinked: the program keeps running from the open image
// and the file's space is freed when it ends, so no helper script has to wait for the end.

#include <filesystem>
#include <system_error>

namespace kx::sysutil {

// Unlinks the file at program_path (SystemFacts::ProgramFilePath() gives the running program's).
// A symbolic link is removed itself, never its target, and a folder is refused. Returns the error,
// or an empty error_code when the file is gone.
std::error_code RemoveProgramFile(const std::filesystem::path& program_path);

}  // namespace kx::sysutil
