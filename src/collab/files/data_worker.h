#pragma once
// One file worker: the store's server worker (tSrvDataWorker, on the store channel or the own
// panel's loop) and a client's worker (on the transfer channel or the loop) run the same step.
// Each received buffer is answered by exactly one buffer:
//
//   1. The buffer is inflated (at most 50,000 bytes) and read as commands; a buffer that fails
//      either is refused whole and the transfer is aborted, as by the user.
//   2. The commands go to the receiver until the buffer ends, an abort is read or the worker is
//      cancelled. A control command with a value other than 0 is the peer's capability.
//   3. The reply: the worker's first is only its own capability (the hello). After an abort or
//      a cancel the receiver drops its partial file, the sender its batch, and unless the peer
//      aborted, an abort goes back. Otherwise the sender writes what the budget allows.
//   4. The reply is deflated.
//
// The transfer channel also carries clipboard text: SendClipboard queues a text, which goes out
// ahead of file data in pieces that fit each reply, the last marked as the end; received
// pieces are collected (at most kMaxClipboardBytes, a longer text is dropped with a log line)
// and handed to WorkerHooks::clipboard_received at the end. Main thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "collab/files/file_receiver.h"
#include "collab/files/file_sender.h"
#include "collab/files/worker_zipper.h"

namespace kx::collab::files {

// The longest clipboard text taken from the peer.
inline constexpr std::size_t kMaxClipboardBytes = 1 << 20;

struct WorkerHooks {
  SourceOpener open;
  std::function<void(std::string_view line)> log;
  std::function<void(const std::string& text)> message;
  std::function<void(const std::vector<std::string>& delivered)> batch_received;
  // A whole clipboard text arrived (Windows-1252, up to its terminating zero); may be empty.
  std::function<void(const std::string& text)> clipboard_received;
};

class DataWorker {
 public:
  DataWorker(ReceiveTarget& target, WorkerHooks hooks);

  // One step: the peer's buffer in, this worker's buffer out. budget bounds the reply's
  // commands before compression.
  Bytes RunWorker(std::span<const std::uint8_t> incoming, std::size_t budget);

  // Whether the peer reads sizes before files (the agreed user-handle version is above 1).
  void SetSizesAnnounced(bool on) { sizes_announced_ = on; }
  // Queues a clipboard text (Windows-1252) in place of one not yet sent.
  void SendClipboard(std::string text);
  bool ClipboardPending() const { return clip_out_.has_value(); }
  // The user cancels: the next step aborts.
  void Cancel() { cancel_ = true; }

  FileSender& Sender() { return sender_; }
  const FileSender& Sender() const { return sender_; }
  const FileReceiver& Receiver() const { return receiver_; }
  bool Busy() const { return sender_.Active() || receiver_.Active(); }

 private:
  bool TakeCommands(std::span<const std::uint8_t> incoming, bool& peer_aborted);
  void TakeClipboardPiece(const Command& command);
  void WriteClipboard(CommandWriter& writer, std::size_t limit);

  WorkerZipper zipper_;
  std::function<void(std::string_view)> log_;
  FileSender sender_;
  FileReceiver receiver_;
  bool hello_pending_ = true;
  bool cancel_ = false;
  bool sizes_announced_ = true;
  std::int32_t peer_capability_ = 0;
  std::function<void(const std::string&)> clipboard_received_;
  std::optional<std::string> clip_out_;  // the rest still to send, its zero included
  std::string clip_in_;
  bool clip_in_dropped_ = false;
};

}  // namespace kx::collab::files
