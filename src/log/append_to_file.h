#pragma once
// Appending text to a file, the one way the log writer and the session record files write.
//
// The file is opened with O_APPEND (created with mode 0600 when missing; an existing file keeps
// its mode), so every write lands at the end of the file as it is at that moment, even when other
// processes append to the same file. All calls in the process are serialised by one lock, and the
// text goes out in as few write calls as the kernel allows (normally one), so a line from one
// caller never lands inside a line from another.
//
// Safe to call from any thread. The text is written as given, byte for byte.

#include <filesystem>
#include <string_view>

namespace kx::log {

// True when the whole text was written; false on any failure (folder missing, no permission,
// disk full), in which case part of the text may have been written.
bool AppendToFile(const std::filesystem::path& file, std::string_view text);

}  // namespace kx::log
