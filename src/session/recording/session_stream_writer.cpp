/*
 * Implements the file recorder. Open creates the file with a provisional header, and WriteRecord
 * puts records at file_size_ while the state is kRecording. SetState keeps the recorded time and
 * the pause total that TimeStamp subtracts. Finish, Keep and Discard rewrite the header at offset
 * 0, then keep, move or delete the file. header_ collects counts and times in memory and reaches
 * the disk only through WriteHeader; the version text never changes after construction, so every
 * header has the same length and never overlaps the records.
 */
#include "session/recording/session_stream_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/date_time.h"
#include "session/recording/kxl_record.h"
#include "session/recording/recording_file_name.h"

namespace kx::session::recording {
namespace {

// Writes all bytes at offset; false on any error.
bool WriteAt(int fd, std::string_view bytes, std::uint64_t offset) {
  // An interrupted pwrite is retried, and a zero-byte write counts as failure so the loop cannot
  // spin.
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

std::string WallClockName(const platform::Clock& clock) {
  const auto parts = platform::DecodeDateTime(clock.Now());
  // When the wall-clock value cannot be decoded, the name comes from a default-constructed
  // DateTimeParts.
  return DefaultRecordingName(parts.value_or(platform::DateTimeParts{}));
}

}  // namespace

tSessionStreamWriter::tSessionStreamWriter(const platform::Clock& clock, Settings settings,
                                           LogSink log, StateListener on_state)
    : clock_(clock), log_(std::move(log)), on_state_(std::move(on_state)) {
  header_.version_text = std::move(settings.version_text);
  header_.session_start = settings.session_start;
  header_.first_record_time = settings.first_record_time;
}

tSessionStreamWriter::~tSessionStreamWriter() {
  // Clearing the callbacks first makes the Finish below, and the SetState it calls, run without
  // logging or notifying during destruction.
  log_ = nullptr;
  on_state_ = nullptr;
  if (fd_.Valid() && !finished_) Finish();
}

tSessionStreamWriter::OpenResult tSessionStreamWriter::Open(const std::filesystem::path& directory,
                                                            std::string_view name) {
  if (fd_.Valid()) return OpenResult::kOpened;
  name_ = IsUsableRecordingName(name) ? std::string(name) : WallClockName(clock_);
  std::error_code error;
  if (!std::filesystem::is_directory(directory, error)) {
    std::filesystem::create_directories(directory, error);
    if (!std::filesystem::is_directory(directory, error)) {
      path_ = directory;
      return OpenResult::kDirectoryUnavailable;
    }
  }
  for (int number = 1; number <= kLastRecordingNumber; ++number) {
    path_ = RecordingCandidate(directory, name_, number);
    platform::UniqueFd fd(
        ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.Valid()) {
      // Only a taken name moves on to the next number; any other error ends the search at once,
      // with path_ as the name tried.
      if (errno == EEXIST) continue;
      return OpenResult::kFileNotCreated;
    }
    fd_ = std::move(fd);
    // WriteHeader then raises file_size_ to the header length, so the first record lands right
    // after the header.
    file_size_ = 0;
    if (!WriteHeader()) {
      fd_.Reset();
      std::filesystem::remove(path_, error);
      return OpenResult::kFileNotCreated;
    }
    return OpenResult::kOpened;
  }
  return OpenResult::kFileNotCreated;
}

void tSessionStreamWriter::SetState(RecordingState state) {
  if (state == state_) return;
  const std::int64_t now = clock_.MonotonicMs();
  if (state == RecordingState::kRecording) {
    Log(state_ == RecordingState::kPaused ? "Resuming session recording."
                                          : "Starting session recording.");
    stretch_start_ms_ = now;
    // Example: recording from 10000 ms, paused at 12000 and resumed at 15000 adds 3000 to
    // pause_total_ms_, so a record at 15000 is stamped 12000. Leaving kRecording for kStopped also
    // starts a pause, which a later restart accounts.
    if (pause_pending_) {
      pause_total_ms_ += now - pause_start_ms_;
      pause_pending_ = false;
    }
  } else {
    if (state_ == RecordingState::kRecording) {
      // Leaving kPaused for kStopped adds nothing here, since that stretch was counted at the
      // pause.
      header_.recorded_ms += static_cast<std::uint32_t>(now - stretch_start_ms_);
      pause_start_ms_ = now;
      pause_pending_ = true;
      if (state == RecordingState::kPaused) Log("Pausing session recording.");
    }
    if (state == RecordingState::kStopped) Log("Stopping session recording.");
  }
  state_ = state;
  if (on_state_) on_state_(state);
}

bool tSessionStreamWriter::WriteRecord(std::string_view data, std::uint8_t kind, bool local_shows,
                                       bool received) {
  if (!fd_.Valid() || finished_ || state_ != RecordingState::kRecording) return false;
  const double now = clock_.Now();
  // first_record_time is set on every attempt while the file holds no record, so a failed first
  // write is replaced by the next one; last_record_time is set even when the write fails.
  if (header_.record_count == 0) header_.first_record_time = now;
  header_.last_record_time = now;

  std::string bytes;
  // Data above kKxlMaxRecordData leaves bytes empty, which counts as a write error below without
  // touching the file.
  if (data.size() <= kKxlMaxRecordData) {
    bytes.reserve(kKxlRecordHeadBytes + data.size());
    AppendKxlRecord(bytes, TimeStamp(), kind, received, local_shows, data);
  }
  // Records go at file_size_, so the next record overwrites whatever part of a failed one reached
  // the file, and Finish cuts off a failed last one: the records always line up.
  if (bytes.empty() || !WriteAt(fd_.Get(), bytes, file_size_)) {
    ++header_.write_errors;
    return false;
  }
  file_size_ += bytes.size();
  ++header_.record_count;
  return true;
}

tSessionStreamWriter::FinishResult tSessionStreamWriter::Finish() {
  // Called again after finishing, it still forces kStopped but returns kNotOpen.
  if (!fd_.Valid() || finished_) {
    SetState(RecordingState::kStopped);
    return FinishResult::kNotOpen;
  }
  finished_ = true;
  header_.end_time = clock_.Now();
  SetState(RecordingState::kStopped);
  // The file holds only the header here. Its descriptor is reset, so a later Keep returns
  // kNotFinished.
  if (header_.record_count == 0) {
    fd_.Reset();
    std::error_code error;
    std::filesystem::remove(path_, error);
    return FinishResult::kNothingRecorded;
  }
  // Truncating to file_size_ drops any tail of a failed last record before the header gets the end
  // time, counts and recorded time.
  if (::ftruncate(fd_.Get(), static_cast<off_t>(file_size_)) != 0 || !WriteHeader()) {
    ++header_.write_errors;  // the file may be incomplete; the comment dialog says so
  }
  return FinishResult::kRecorded;
}

tSessionStreamWriter::KeepResult tSessionStreamWriter::Keep(std::string_view comment1,
                                                            std::string_view comment2,
                                                            const std::filesystem::path& target) {
  // Keeping, discarding or an empty Finish resets the descriptor, so this also rejects a second
  // Keep.
  if (!finished_ || !fd_.Valid()) return KeepResult::kNotFinished;
  header_.comment1 = std::string(comment1);
  header_.comment2 = std::string(comment2);
  // On failure the file stays open, so Keep can be called again or Discard.
  if (!WriteHeader()) {
    Log("Error:\tCould not write file '" + path_.string() + "'.");
    return KeepResult::kNotWritten;
  }
  if (!target.empty() && target != path_) {
    if (!MoveTo(target)) {
      Log("Error:\tCould not write file '" + target.string() + "'.");
      return KeepResult::kNotWritten;
    }
    path_ = target;
  }
  fd_.Reset();
  return KeepResult::kKept;
}

void tSessionStreamWriter::Discard() {
  if (!finished_ || !fd_.Valid()) return;
  fd_.Reset();
  std::error_code error;
  std::filesystem::remove(path_, error);
}

void tSessionStreamWriter::Log(std::string_view line) const {
  if (log_) log_(line);
}

bool tSessionStreamWriter::WriteHeader() {
  const std::string bytes = EncodeKxlHeader(header_);
  if (!WriteAt(fd_.Get(), bytes, 0)) return false;
  if (file_size_ < bytes.size()) file_size_ = bytes.size();
  return true;
}

std::uint32_t tSessionStreamWriter::TimeStamp() const {
  // Only pauses are subtracted, so stamps are not counted from the session start; they wrap after
  // 2^32 ms, about 49.7 days.
  return static_cast<std::uint32_t>(clock_.MonotonicMs() - pause_total_ms_);
}

bool tSessionStreamWriter::MoveTo(const std::filesystem::path& target) {
  // A hard link moves the file without replacing anything at target; where links are not
  // possible (another file system) the file is copied, again without replacing.
  if (::link(path_.c_str(), target.c_str()) != 0) {
    // An existing target ends the move. Other link errors fall back to copy_file, whose options
    // none fail when target exists.
    if (errno == EEXIST) return false;
    std::error_code error;
    if (!std::filesystem::copy_file(path_, target, std::filesystem::copy_options::none, error)) {
      return false;
    }
  }
  std::error_code error;
  // The old name is removed after either the link or the copy; a failed removal is ignored and the
  // move still counts.
  std::filesystem::remove(path_, error);
  return true;
}

}  // namespace kx::session::recording
