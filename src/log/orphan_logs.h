#pragma once
// Finding the temporary log files that processes of this program left behind when they died.
//
// A file is an orphan when its name is a temporary log name (log_file_names.h) of this program,
// with this computer's machine identifier, and a process id that is not this process's and that
// names no live process of the same program (process_probe.h). The file of a process that still
// runs is never an orphan: that process appends to it until it merges the file itself.
//
// Orphans are merged oldest first: sorted by modification time, then by path for equal times, so
// the shared log keeps the order in which the runs ended as far as the files can tell.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "log/process_probe.h"

namespace kx::log {

struct LogFileEntry {
  std::filesystem::path path;
  std::int64_t modified_ns = 0;  // modification time, nanoseconds since 1970
};

// Every regular file in folder whose name ends with "_log.txt"; links are not followed and not
// listed. An unreadable or missing folder gives an empty list.
std::vector<LogFileEntry> ListLogFiles(const std::filesystem::path& folder);

struct OrphanCriteria {
  std::string program;     // the program name of log_file_names.h
  int own_pid = 0;         // this process
  std::string machine_id;  // this computer
};

// The orphans among entries, in merge order.
std::vector<std::filesystem::path> SelectOrphanLogs(std::vector<LogFileEntry> entries,
                                                    const OrphanCriteria& criteria,
                                                    const ProcessProbe& processes);

}  // namespace kx::log
