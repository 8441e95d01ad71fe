#pragma once
// The receiving half of a file worker: takes the commands of a batch and puts the entries into
// its target. It keeps the batch's count and total, the files done, the bytes received, the
// announced size of the next file and the file being written.
//
// A file may not take more bytes than were announced for it (or than the wire's int32 allows
// when nothing was announced). An entry that cannot be made or written is logged
// ("Filetransfer-Error: "), the user is told, and what was written of it is removed; with one
// file in the batch the worker cancels, otherwise the rest of that file is thrown away and the
// batch goes on. An abort, or the receiver's end in the middle of a file (the session ended),
// removes the partial file as well; the end is logged. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collab/files/command_stream.h"
#include "collab/files/receive_target.h"

namespace kx::collab::files {

struct ReceiverHooks {
  std::function<void(std::string_view line)> log;
  std::function<void(const std::string& text)> message;
  // A batch is complete: the top-level entries it delivered.
  std::function<void(const std::vector<std::string>& delivered)> batch_done;
};

class FileReceiver {
 public:
  enum class Outcome { kGoOn, kCancel };

  FileReceiver(ReceiveTarget& target, ReceiverHooks hooks);
  ~FileReceiver();
  FileReceiver(const FileReceiver&) = delete;
  FileReceiver& operator=(const FileReceiver&) = delete;

  // One command of the stream (not the control or clipboard commands, which the worker takes).
  Outcome Take(const Command& command);
  // The transfer was aborted: the partial file goes.
  void Abort();

  bool Active() const { return count_ > 0; }
  std::int32_t FileCount() const { return count_; }
  std::int32_t FilesDone() const { return done_; }
  std::int64_t BytesTotal() const { return total_; }
  std::int64_t BytesReceived() const { return received_; }

 private:
  Outcome Begin(const Command& command);
  Outcome Data(std::span<const std::uint8_t> bytes);
  Outcome End(const Command& command);
  Outcome Fail(const std::string& problem);
  void CountDone();
  void Reset();

  ReceiveTarget& target_;
  ReceiverHooks hooks_;
  std::int32_t count_ = 0;
  std::int32_t done_ = 0;
  std::int64_t total_ = 0;
  std::int64_t received_ = 0;
  std::int64_t next_size_ = -1;
  std::string current_;                 // the name of the entry being received
  std::unique_ptr<TargetFile> file_;
  std::int64_t file_received_ = 0;
  std::int64_t file_limit_ = 0;
  bool discarding_ = false;             // the rest of a failed file is thrown away
  std::vector<std::string> delivered_;
};

}  // namespace kx::collab::files
