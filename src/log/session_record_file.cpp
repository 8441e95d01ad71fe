/*
 * Builds the path of a session record file from its settings and appends one record line to it.
 * SessionRecordPath expands the folder and the name through ExpandPlaceholders.
 * AppendSessionRecord creates missing folders, adds the header only to a new file, converts the
 * text to Windows-1252 and writes it with one AppendToFile call. to_string turns the outcome into
 * the text of the log line.
 */
#include "log/session_record_file.h"

#include <string>
#include <system_error>

#include "foundation/win1252.h"
#include "log/append_to_file.h"
#include "log/placeholders.h"

namespace kx::log {

std::filesystem::path SessionRecordPath(std::string_view folder_setting,
                                        std::string_view name_setting,
                                        std::string_view default_name,
                                        const PlaceholderValues& values,
                                        const platform::DateTimeParts& now) {
  std::string folder = ExpandPlaceholders(folder_setting, PlaceholderMode::kDirectory, values, now);
  // The fallback folder is the program's folder as returned, without any expansion.
  if (folder.empty()) folder = values.ExeDirectory();
  // The trailing "/" lets the name be joined by plain concatenation, for example "/data/rec" and
  // "<user>.csv" give "/data/rec/anna.csv".
  if (!folder.ends_with('/')) folder += '/';
  const std::string name = ExpandPlaceholders(name_setting.empty() ? default_name : name_setting,
                                              PlaceholderMode::kFileName, values, now);
  return std::filesystem::path(folder + name);
}

std::string_view to_string(RecordWriteResult result) {
  switch (result) {
    case RecordWriteResult::kOk:
      return "OK";
    case RecordWriteResult::kWriteFailed:
      return "Error";
    case RecordWriteResult::kFolderNotCreated:
      return "Error (Directory could not be created)";
  }
  // Any value outside the enumerators reports as a plain "Error".
  return "Error";
}

RecordWriteResult AppendSessionRecord(const std::filesystem::path& file,
                                      const std::optional<std::string_view>& header,
                                      std::string_view record) {
  const std::filesystem::path folder = file.parent_path();
  std::error_code error;
  // A bare file name has no parent path, so no folder is created for it.
  if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
    std::filesystem::create_directories(folder, error);
    // Success is judged by whether the folder exists afterwards, not by the error code of
    // create_directories, so a folder that another process created in the meantime also counts.
    if (!std::filesystem::is_directory(folder, error)) return RecordWriteResult::kFolderNotCreated;
  }
  std::string text;
  if (header && !std::filesystem::exists(file, error)) {
    // The header and the record go out in one text, so a new file gets both lines from a single
    // append.
    text = foundation::Utf8ToWin1252(*header) + "\r\n";
  }
  text += foundation::Utf8ToWin1252(record) + "\r\n";
  return AppendToFile(file, text) ? RecordWriteResult::kOk : RecordWriteResult::kWriteFailed;
}

}  // namespace kx::log
