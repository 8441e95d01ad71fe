#pragma once
// One session record file: a comma-separated-values file (fields separated by ";") that gets one
// line per ended session. The log writer keeps up to two of them, a file per session and a
// collective file; this is what both have in common.

#include <filesystem>
#include <optional>
#include <string_view>

#include "log/placeholder_values.h"
#include "platform/date_time.h"

namespace kx::log {

// The file's path: folder_setting expanded in folder mode, or the program's folder when that is
// empty, then name_setting (default_name when empty) expanded in file-name mode (placeholders.h).
std::filesystem::path SessionRecordPath(std::string_view folder_setting,
                                        std::string_view name_setting,
                                        std::string_view default_name,
                                        const PlaceholderValues& values,
                                        const platform::DateTimeParts& now);

enum class RecordWriteResult { kOk, kWriteFailed, kFolderNotCreated };

// The end of the log line that reports the result: "OK", "Error" or
// "Error (Directory could not be created)".
std::string_view to_string(RecordWriteResult result);

// Creates the file's folder with its missing parents when needed, then appends the record line
// and "\r\n"; when header is given and the file does not exist yet, the header line and "\r\n"
// go first, in the same append. Both lines are UTF-8 and are stored as Windows-1252.
RecordWriteResult AppendSessionRecord(const std::filesystem::path& file,
                                      const std::optional<std::string_view>& header,
                                      std::string_view record);

}  // namespace kx::log
