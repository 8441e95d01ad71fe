#pragma once
// Reading the beginning of a system file (/proc, /sys, /etc, lease files) without trusting it:
// only a regular file is opened (a FIFO or device in its place could block or never end) and at
// most max_bytes are read, so a huge or growing file costs no more than that. The files of /proc
// and /sys report a size of 0 and are read up to the limit. Any thread.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace kx::sysinfo {

// Up to max_bytes from the start of the file, or nothing when it is missing, unreadable or not a
// regular file.
std::optional<std::string> ReadFileHead(const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace kx::sysinfo
