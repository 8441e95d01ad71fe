/*
 * Finds the temporary log files that dead processes of this program left in a folder and puts them
 * in merge order. ListLogFiles gathers every candidate with its modification time;
 * SelectOrphanLogs then keeps only the orphans, judged by their names and by the ProcessProbe, and
 * sorts them. The two calls are separate, so the listing can be built from anything. The probe is
 * reached only for files whose names already match this program, this machine and another pid.
 */
#include "log/orphan_logs.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <tuple>

#include "log/log_file_names.h"

namespace kx::log {
namespace {

constexpr std::string_view kLogSuffix = "_log.txt";

bool IsOrphan(const LogFileEntry& entry, const OrphanCriteria& criteria,
              const ProcessProbe& processes) {
  const auto owner = ParseTempLogFileName(entry.path.filename().string(), criteria.program);
  return owner && owner->machine_id == criteria.machine_id && owner->pid != criteria.own_pid &&
         !processes.IsRunningSameProgram(owner->pid);
}

}  // namespace

std::vector<LogFileEntry> ListLogFiles(const std::filesystem::path& folder) {
  std::vector<LogFileEntry> files;
  std::error_code error;
  // An error while opening or advancing stops the walk; the files found up to that point are still
  // returned.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::filesystem::path& path = it->path();
    if (!path.filename().string().ends_with(kLogSuffix)) continue;
    struct stat info {};
    // lstat does not follow links, so a link reports as a link, fails S_ISREG and is skipped even
    // when it points at a regular file.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    // Seconds and nanoseconds are combined into one number, for example 5 s and 250 ns give
    // 5000000250.
    files.push_back({path, static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                               info.st_mtim.tv_nsec});
  }
  return files;
}

std::vector<std::filesystem::path> SelectOrphanLogs(std::vector<LogFileEntry> entries,
                                                    const OrphanCriteria& criteria,
                                                    const ProcessProbe& processes) {
  std::erase_if(entries,
                [&](const LogFileEntry& entry) { return !IsOrphan(entry, criteria, processes); });
  // Sorting by path when times are equal fixes an order that does not depend on the order of the
  // directory listing.
  std::sort(entries.begin(), entries.end(), [](const LogFileEntry& a, const LogFileEntry& b) {
    return std::tie(a.modified_ns, a.path) < std::tie(b.modified_ns, b.path);
  });
  std::vector<std::filesystem::path> orphans;
  for (LogFileEntry& entry : entries) orphans.push_back(std::move(entry.path));
  return orphans;
}

}  // namespace kx::log
