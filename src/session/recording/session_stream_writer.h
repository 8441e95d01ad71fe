#pragma once
// Writes a session recording into a ".kxl" file (docs/recording.md): the header, then every peer
// record sent or received while the recording state is "recording", with its time stamp.
//
// Calling sequence (all on the main thread; the object is not thread-safe):
//   1. Open(directory, name) makes the file; when it fails the session may try another directory
//      (Open again) or go on without recording.
//   2. SetState(kRecording) starts the first stretch; then the memory recorder replays the
//      handshake records (tSessionStreamWriterMustData::ReplayInto).
//   3. The peer connection calls WriteRecord for every record; SetState pauses, resumes and stops.
//   4. Finish() at the session's end or when recording is switched off: a recording without
//      records is deleted at once; otherwise the file waits for the comment dialog's answer,
//      Keep(comments, chosen path) or Discard().
//
// Time stamps are the monotonic clock in milliseconds less the time spent paused, cut to 32 bits;
// a pause is accounted when recording resumes, so the records on either side of a pause lie as
// far apart as the recording time between them. Date-time fields come from the wall clock.
//
// Files are created exclusively (O_EXCL, mode 0600): an existing file is never overwritten or
// followed through a link; a taken name moves on to "name (2).kxl" and so on. A record that cannot
// be written is counted in Header().write_errors and leaves nothing behind, so the file stays
// readable; the record count holds only the records in the file.
//
// Destroying the object finishes an unfinished recording without logging or reporting; a finished
// recording that was neither kept nor discarded stays on disk under its current name.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/unique_fd.h"
#include "session/recording/kxl_header.h"
#include "session/recording/session_stream.h"

namespace kx::session::recording {

enum class RecordingState : std::uint8_t { kStopped = 0, kRecording = 1, kPaused = 2 };

class tSessionStreamWriter final : public tSessionStream {
 public:
  // Receives the writer's log lines ("Starting session recording.", ...).
  using LogSink = std::function<void(std::string_view line)>;
  // Hears every change of the recording state, so the session can tell the peer.
  using StateListener = std::function<void(RecordingState state)>;

  struct Settings {
    std::string version_text;      // the program's version, e.g. "4.1.0.1019"
    double session_start = 0;      // date-time the session started
    double first_record_time = 0;  // date-time written as the first record's until there is one
  };

  enum class OpenResult {
    kOpened,                // the file exists with its header; Path() names it
    kDirectoryUnavailable,  // the directory is missing and cannot be made; Path() names it
    kFileNotCreated,        // no name was free or the file could not be made; Path() is the last
                            // name tried
  };

  enum class FinishResult {
    kNotOpen,          // there was no file
    kNothingRecorded,  // no record was written; the file is deleted
    kRecorded,         // the file is complete and waits for Keep or Discard
  };

  enum class KeepResult {
    kKept,         // the file has its final header and lies at the chosen path
    kNotWritten,   // the header or the chosen path could not be written; the file stays where
                   // it was, so the caller may ask for another name or Discard
    kNotFinished,  // Finish has not returned kRecorded, or the file was already kept or discarded
  };

  // The clock must outlive the writer; log and on_state may be empty.
  tSessionStreamWriter(const platform::Clock& clock, Settings settings, LogSink log = {},
                       StateListener on_state = {});
  ~tSessionStreamWriter() override;

  tSessionStreamWriter(const tSessionStreamWriter&) = delete;
  tSessionStreamWriter& operator=(const tSessionStreamWriter&) = delete;

  // Makes the directory when missing, then creates directory/name.kxl, or when taken
  // "name (2).kxl" up to "name (99).kxl", and writes the header. An empty or unusable name
  // (IsUsableRecordingName) gives the date-time name of the wall clock. A file that was created
  // but whose header could not be written is deleted again. Does nothing but return kOpened while
  // a file is open.
  OpenResult Open(const std::filesystem::path& directory, std::string_view name);

  // Changes the recording state, logs the change and reports it. Entering kRecording starts a
  // stretch and accounts a pending pause; leaving it adds the stretch to the recorded time and
  // starts a pause. Setting the current state again does nothing.
  void SetState(RecordingState state);
  RecordingState State() const { return state_; }

  // Writes the record when a file is open, not finished, and the state is kRecording. False when
  // the record was not taken or could not be written (counted in Header().write_errors).
  bool WriteRecord(std::string_view data, std::uint8_t kind, bool local_shows,
                   bool received) override;

  // Ends the recording: sets the end time and the state kStopped and writes the final header.
  FinishResult Finish();

  // Writes the comments (cut to 255 Windows-1252 bytes each) into the header and moves the file
  // to `target` when that differs from Path() and is not empty. The move never replaces an
  // existing file; on failure it logs "Error:\tCould not write file '<target>'.".
  KeepResult Keep(std::string_view comment1, std::string_view comment2,
                  const std::filesystem::path& target);

  // Deletes the finished file (the comment dialog was cancelled).
  void Discard();

  const std::filesystem::path& Path() const { return path_; }
  // The file name the last Open chose, without number and extension, so a second attempt in
  // another directory can use the same one.
  const std::string& Name() const { return name_; }
  // The header as it stands: counts, times and comments.
  const KxlHeader& Header() const { return header_; }

 private:
  void Log(std::string_view line) const;
  bool WriteHeader();
  std::uint32_t TimeStamp() const;
  // Moves the finished file to target without replacing anything there.
  bool MoveTo(const std::filesystem::path& target);

  const platform::Clock& clock_;
  LogSink log_;
  StateListener on_state_;

  KxlHeader header_;
  std::filesystem::path path_;
  std::string name_;
  platform::UniqueFd fd_;
  std::uint64_t file_size_ = 0;
  bool finished_ = false;

  RecordingState state_ = RecordingState::kStopped;
  std::int64_t stretch_start_ms_ = 0;
  bool pause_pending_ = false;
  std::int64_t pause_start_ms_ = 0;
  std::int64_t pause_total_ms_ = 0;
};

}  // namespace kx::session::recording
