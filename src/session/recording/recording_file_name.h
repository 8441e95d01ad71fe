#pragma once
// Names of recording files: the default name from the date and time, the numbered alternatives
// when a name is taken, and which configured names are usable at all.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace kx::session::recording {

inline constexpr std::string_view kRecordingExtension = ".kxl";
// The highest number tried after the plain name: "name (2).kxl" up to "name (99).kxl".
inline constexpr int kLastRecordingNumber = 99;

// "2009_03_07 14_05_09" for 2009-03-07 14:05:09: year, month, day, then hour, minute and
// second, each after the year with two digits.
std::string DefaultRecordingName(const platform::DateTimeParts& when);

// directory/name.kxl for number 1, directory/name (number).kxl from 2 on.
std::filesystem::path RecordingCandidate(const std::filesystem::path& directory,
                                         std::string_view name, int number);

// A configured name is used only when it names a file inside the directory: not empty, not "."
// or "..", and without "/" or a NUL byte.
bool IsUsableRecordingName(std::string_view name);

}  // namespace kx::session::recording
