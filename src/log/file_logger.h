#pragma once
// The program's one log writer. The program creates a single instance right after the
// configuration object and hands it down; it lives until the end of the program.
//
// Files (log_file_names.h). Each process appends its lines to a temporary file of its own in the
// log folder. When the logger is destroyed, that file is appended to the shared log and deleted.
// A process that dies leaves its temporary file behind; CollectOrphanLogs() at the next start
// merges such files (orphan_logs.h). Every merge into the shared log holds the MergeLock of the
// shared log (merge_lock.h, waiting at most one second), which excludes every other process of
// the computer; without it the merge is skipped and the temporary file waits for a later one.
//
// Buffering. Until EndBuffering() the logger does not yet know whether logging is wanted (the
// mediation server may switch it), so lines are held in memory. EndBuffering() writes them when
// the setting loer is on (flog on turns loer on first) and drops them otherwise. From then on a
// line is written when loer is on at that moment and dropped when it is off.
//
// Lines (log_line.h). Texts arrive as UTF-8 and are stored as Windows-1252, the form of every
// stored file of the program; a character without a Windows-1252 byte becomes "?". The logger
// writes exactly the text it is given: keeping secrets out of it is the caller's job.
//
// Threads. Log(), EndBuffering(), CollectOrphanLogs(), MergeLog() and WriteSessionRecord() may be
// called from any thread. Lines are formatted, buffered and appended under one mutex, so every
// line is whole and lines appear in the order their calls took the mutex. Destruction must not
// overlap any other call.
//
// Failures of files are swallowed, as a logger must not take the program down: a line that cannot
// be appended is lost, a file that cannot be merged stays for a later start.

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "log/log_settings.h"
#include "log/placeholder_values.h"
#include "log/process_probe.h"
#include "platform/clock.h"

namespace kx::log {

class tFileLogger {
 public:
  // log_directory: the folder of all log files (log_directory.h gives the default); it must exist,
  // else lines are lost. program_file_name: the program's file name, "kavalonix"; a trailing
  // ".exe" is cut. process_id: this process. machine_id: this computer's identifier. The clock
  // gives the time of day of each line and the times of session record names. settings,
  // processes and placeholders are asked while the logger works. All references must outlive the
  // logger.
  tFileLogger(std::filesystem::path log_directory, std::string_view program_file_name,
              int process_id, std::string machine_id, const platform::WallClock& clock,
              LogSettings& settings, const ProcessProbe& processes,
              const PlaceholderValues& placeholders);

  // Drops lines still buffered, then merges this process's temporary file into the shared log.
  ~tFileLogger();

  tFileLogger(const tFileLogger&) = delete;
  tFileLogger& operator=(const tFileLogger&) = delete;

  // Formats one line (with the time of day when with_time is set) and buffers or writes it.
  void Log(std::string_view text, bool with_time = true);

  // Ends buffering: writes or drops the buffered lines as described above. Later calls change
  // nothing.
  void EndBuffering();

  // When loer is on: merges, oldest first, every temporary file left by a dead process of this
  // program on this computer. Called once at start.
  void CollectOrphanLogs();

  // Merges one temporary file into the shared log and deletes it (log_merge.h). Nothing happens
  // when file is the shared log itself. The file must be one nobody appends to any longer. True
  // when the file was merged.
  bool MergeLog(const std::filesystem::path& file);

  // Appends a session's record line to the single-session file (setting bzpe) and to the
  // collective file (setting bzle), writing the header line first into a new collective file.
  // Each file's result is logged as "Write Single Session Log '<path>': <result>" or
  // "Write CSV Log '<path>': <result>" (session_record_file.h).
  void WriteSessionRecord(std::string_view header_line, std::string_view record_line);

  const std::filesystem::path& SharedLogPath() const { return shared_path_; }
  const std::filesystem::path& TemporaryLogPath() const { return temporary_path_; }

 private:
  const std::filesystem::path directory_;
  const std::string program_;
  const int process_id_;
  const std::string machine_id_;
  const std::filesystem::path shared_path_;
  const std::filesystem::path temporary_path_;
  const std::filesystem::path lock_path_;
  const platform::WallClock& clock_;
  LogSettings& settings_;
  const ProcessProbe& processes_;
  const PlaceholderValues& placeholders_;

  std::mutex mutex_;
  bool buffering_ = true;            // guarded by mutex_
  std::vector<std::string> buffer_;  // guarded by mutex_; lines already formatted
};

}  // namespace kx::log
