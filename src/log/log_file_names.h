#pragma once
// The names of the log writer's files inside the log folder. All of them start with the program
// name, the program's file name without ".exe" (Linux programs have none; the suffix is cut only
// when present, so a copy started as "kavalonix.exe" shares the log of "kavalonix"):
//
//   <program>_log.txt                          the shared log of every run of the program
//   <program>_tmp<pid>$p<machine id>_log.txt   one process's own temporary log
//   <program>_log.lock                         the lock that serialises merges into the shared log
//
// The machine identifier in a temporary name lets several computers share a log folder (a
// network home) without one merging another's files: whether a process id is alive can only be
// asked on the computer it belongs to.

#include <optional>
#include <string>
#include <string_view>

namespace kx::log {

// The program name for a program file name; a leading folder is ignored.
std::string LogProgramName(std::string_view program_file_name);

std::string SharedLogFileName(std::string_view program);
std::string TempLogFileName(std::string_view program, int pid, std::string_view machine_id);
std::string MergeLockFileName(std::string_view program);

// The owner named in a temporary log file name.
struct TempLogOwner {
  int pid = 0;
  std::string machine_id;

  bool operator==(const TempLogOwner&) const = default;
};

// The owner when file_name is exactly a temporary log name of program (a positive decimal process
// id, a machine identifier that is not empty); nothing for every other name, including the
// temporary names of programs whose name merely starts with the same letters.
std::optional<TempLogOwner> ParseTempLogFileName(std::string_view file_name,
                                                 std::string_view program);

}  // namespace kx::log
