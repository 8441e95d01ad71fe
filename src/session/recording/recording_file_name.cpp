/*
 * Builds the names a writer tries for a recording file and checks configured names before they are
 * used.
 */
#include "session/recording/recording_file_name.h"

#include <cstdio>

namespace kx::session::recording {

std::string DefaultRecordingName(const platform::DateTimeParts& when) {
  // 32 bytes hold the 19 characters of a four-digit year; snprintf cuts anything longer.
  char text[32];
  std::snprintf(text, sizeof text, "%04d_%02d_%02d %02d_%02d_%02d", when.year, when.month, when.day,
                when.hour, when.minute, when.second);
  return text;
}

std::filesystem::path RecordingCandidate(const std::filesystem::path& directory,
                                         std::string_view name, int number) {
  std::string file(name);
  if (number > 1) file += " (" + std::to_string(number) + ")";
  file += kRecordingExtension;
  return directory / file;
}

bool IsUsableRecordingName(std::string_view name) {
  // The two-character view holds '/' and a NUL; a plain "/\0" literal would stop at the NUL and
  // check only '/'.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

}  // namespace kx::session::recording
