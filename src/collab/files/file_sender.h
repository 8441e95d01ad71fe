#pragma once
// The sending half of a file worker: a batch of entries written as commands, step by step, each
// step within the room the worker's reply has left. Both the store and the clients send with
// it; they differ only in how an entry's file is opened (SourceOpener).
//
// A step writes, while room is left: the batch header (count and total), then per entry its
// header (a store name to delete first, the size, the name), its data in pieces and its end.
// Every command is written only when its exact size fits, so a reply never passes its limit.
// Data pieces are multiples of 8 bytes except a file's last, which keeps a store cipher on
// whole blocks across pieces.
//
// Sizes are 64-bit here, but the wire carries 32 bits: a file of 2 GiB or more is skipped with
// a message (never cut), and so is a file that cannot be opened; both still count in the batch,
// so a receiver with a list of target names stays in step. The batch total carried on the wire
// is held at the int32 maximum; it only drives progress.
//
// A read failure in the middle of a file takes back the piece, writes an abort and drops the
// batch. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "collab/files/command_stream.h"
#include "collab/files/file_times.h"

namespace kx::collab::files {

// The largest size the wire's int32 fields carry.
inline constexpr std::int64_t kMaxWireSize = 0x7FFFFFFF;

struct SendEntry {
  std::filesystem::path local_path;
  std::string sent_name;  // UTF-8, "\" between levels; written in Windows-1252
  bool is_folder = false;
  bool top_level = true;
  std::int64_t size = 0;  // -1: the entry could not be found
  std::string delete_first;  // a store name the receiving store deletes first; may be empty
};

class SourceFile {
 public:
  virtual ~SourceFile() = default;
  // Fills piece completely from the next bytes of the file; false when that fails.
  virtual bool Read(std::span<std::uint8_t> piece) = 0;
  virtual FileTimes Times() const = 0;
};
using SourceOpener = std::function<std::unique_ptr<SourceFile>(const SendEntry&)>;

struct SenderHooks {
  SourceOpener open;
  std::function<void(std::string_view line)> log;       // log file lines
  std::function<void(const std::string& text)> message;  // what the user is told
};

// How the peer reads the stream: whether it takes sizes before files (user-handle version 2
// and later) and file times at a file's end (it announced its capability).
struct StreamOptions {
  bool sizes_announced = true;
  bool peer_takes_times = true;
};

class FileSender {
 public:
  explicit FileSender(SenderHooks hooks) : hooks_(std::move(hooks)) {}

  // Starts a batch; a batch still running is dropped first. An empty list starts nothing.
  void Start(std::vector<SendEntry> entries);
  bool Active() const { return active_; }
  void Drop();

  // Writes what fits until writer.Size() would pass limit.
  void Continue(CommandWriter& writer, std::size_t limit, const StreamOptions& options);

  std::size_t FileCount() const { return entries_.size(); }
  std::size_t EntriesDone() const { return index_ < 0 ? 0 : static_cast<std::size_t>(index_); }
  std::int64_t BytesTotal() const { return total_; }
  std::int64_t BytesSent() const { return sent_; }

 private:
  enum class Step { kWritten, kNoRoom, kFailed };
  Step StartEntry(CommandWriter& writer, std::size_t room, const StreamOptions& options);
  Step SendPiece(CommandWriter& writer, std::size_t room, const StreamOptions& options);
  Step SkipEntry(CommandWriter& writer, std::size_t room, const StreamOptions& options,
                 std::int32_t size);

  SenderHooks hooks_;
  std::vector<SendEntry> entries_;
  bool active_ = false;
  std::ptrdiff_t index_ = -1;  // -1 before the batch header
  bool started_ = false;       // the current entry's header is out
  std::unique_ptr<SourceFile> file_;
  std::int64_t entry_sent_ = 0;
  std::int64_t total_ = 0;
  std::int64_t sent_ = 0;
};

// The file's size in "1.234.567 bytes" form, as log lines and messages show it.
std::string GroupedBytes(std::int64_t size);
// A name as one log line may hold it: control characters become "?", at most 300 bytes. Names
// come from the peer, and a line end in one would forge a line of its own.
std::string LogSafeName(std::string_view name);

}  // namespace kx::collab::files
