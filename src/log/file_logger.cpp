/*
 * Formatted lines are either held in buffer_ or appended to this process's temporary file. Each
 * merge into the shared log first takes the merge lock file. Log and EndBuffering share buffering_
 * and buffer_ under mutex_. The merge calls take no mutex_ of their own and rely on the lock file
 * and on AppendToFile's own lock. All paths are fixed once, in the constructor, from the folder,
 * program name, process id and machine id, and never change afterwards.
 */
#include "log/file_logger.h"

#include <chrono>
#include <optional>
#include <system_error>
#include <utility>

#include "foundation/win1252.h"
#include "log/append_to_file.h"
#include "log/log_file_names.h"
#include "log/log_line.h"
#include "log/log_merge.h"
#include "log/merge_lock.h"
#include "log/orphan_logs.h"
#include "log/session_record_file.h"
#include "platform/date_time.h"

namespace kx::log {
namespace {

constexpr std::chrono::milliseconds kMergeWait{1000};

// The clock's reading as parts; a reading that cannot be decoded counts as midnight.
platform::DateTimeParts Now(const platform::WallClock& clock) {
  return platform::DecodeDateTime(clock.Now()).value_or(platform::DateTimeParts{});
}

}  // namespace

// Members are initialised in declaration order, so directory_, program_, process_id_ and
// machine_id_ must stay declared before the three paths built from them.
tFileLogger::tFileLogger(std::filesystem::path log_directory, std::string_view program_file_name,
                         int process_id, std::string machine_id, const platform::WallClock& clock,
                         LogSettings& settings, const ProcessProbe& processes,
                         const PlaceholderValues& placeholders)
    : directory_(std::move(log_directory)),
      program_(LogProgramName(program_file_name)),
      process_id_(process_id),
      machine_id_(std::move(machine_id)),
      shared_path_(directory_ / SharedLogFileName(program_)),
      temporary_path_(directory_ / TempLogFileName(program_, process_id_, machine_id_)),
      lock_path_(directory_ / MergeLockFileName(program_)),
      clock_(clock),
      settings_(settings),
      processes_(processes),
      placeholders_(placeholders) {}

tFileLogger::~tFileLogger() {
  {
    std::lock_guard guard(mutex_);
    // The mutex is released before the merge, which can wait for the lock file.
    buffer_.clear();
  }
  // A process that never wrote a line has nothing to merge and need not wait for the lock.
  std::error_code error;
  // With the error_code form, a failed check counts as no file instead of throwing out of the
  // destructor.
  if (std::filesystem::exists(temporary_path_, error)) MergeLog(temporary_path_);
}

void tFileLogger::Log(std::string_view text, bool with_time) {
  std::lock_guard guard(mutex_);
  // Once buffering has ended, a line is dropped here before any clock read or conversion is spent
  // on it.
  if (!buffering_ && !settings_.loer()) return;
  std::optional<platform::DateTimeParts> time;
  // The clock is read under the mutex, so line times follow the order in which lines are written,
  // unless the clock itself steps back.
  if (with_time) time = Now(clock_);
  std::string line = FormatLogLine(foundation::Utf8ToWin1252(text), time);
  if (buffering_) {
    buffer_.push_back(std::move(line));
  } else {
    AppendToFile(temporary_path_, line);
  }
}

void tFileLogger::EndBuffering() {
  std::lock_guard guard(mutex_);
  buffering_ = false;
  if (buffer_.empty()) return;
  // Turning loer on here changes the settings object, so later Log calls keep writing too.
  if (settings_.flog()) settings_.set_loer(true);
  if (settings_.loer()) {
    std::string lines;
    // All buffered lines go out in a single AppendToFile call, so they land together in the file.
    for (const std::string& line : buffer_) lines += line;
    AppendToFile(temporary_path_, lines);
  }
  // Swapping with an empty vector frees the buffer's memory, which clear() would keep.
  std::vector<std::string>().swap(buffer_);
}

void tFileLogger::CollectOrphanLogs() {
  if (!settings_.loer()) return;
  // One lock covers all the orphans. If it cannot be had in time, every orphan stays for a later
  // start.
  const MergeLock lock(lock_path_, kMergeWait);
  if (!lock.Held()) return;
  const OrphanCriteria criteria{program_, process_id_, machine_id_};
  // A failed merge leaves its file in place, because MergeIntoSharedLog deletes the file only
  // after a full copy.
  for (const auto& orphan : SelectOrphanLogs(ListLogFiles(directory_), criteria, processes_)) {
    MergeIntoSharedLog(orphan, shared_path_);
  }
}

bool tFileLogger::MergeLog(const std::filesystem::path& file) {
  // Both paths are normalised first, so "dir/./a_log.txt" and "dir/a_log.txt" match. Links are not
  // resolved here, but MergeIntoSharedLog also refuses a file that shares the shared log's inode.
  if (file.lexically_normal() == shared_path_.lexically_normal()) return false;
  const MergeLock lock(lock_path_, kMergeWait);
  return lock.Held() && MergeIntoSharedLog(file, shared_path_);
}

void tFileLogger::WriteSessionRecord(std::string_view header_line, std::string_view record_line) {
  // One copy of the settings and one clock reading serve both files, so both names use the same
  // moment even if the settings change meanwhile.
  const SessionRecordSettings settings = settings_.session_record();
  const platform::DateTimeParts now = Now(clock_);
  if (settings.bzpe) {
    const auto path =
        SessionRecordPath(settings.zlds, settings.zlsd, "kxsession_<zeit>.csv", placeholders_, now);
    // Only the collective file is given a header line.
    const RecordWriteResult result = AppendSessionRecord(path, std::nullopt, record_line);
    // The result goes through Log, so it is buffered or dropped like any other line.
    Log("Write Single Session Log '" + path.string() + "': " + std::string(to_string(result)));
  }
  if (settings.bzle) {
    const auto path =
        SessionRecordPath(settings.zlcv, settings.zlcd, "kxsessions.csv", placeholders_, now);
    const RecordWriteResult result = AppendSessionRecord(path, header_line, record_line);
    Log("Write CSV Log '" + path.string() + "': " + std::string(to_string(result)));
  }
}

}  // namespace kx::log
