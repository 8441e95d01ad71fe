/*
 * Runs one step of a file worker. TakeCommands inflates and parses the peer's buffer and routes
 * each command to the receiver, the clipboard collector or the capability field. RunWorker then
 * writes exactly one reply and deflates it. Taking the commands comes first, so a cancel raised
 * while taking them shapes the same step's reply. State kept between steps includes the pending
 * hello, the cancel flag, the peer's capability and both clipboard buffers.
 */
#include "collab/files/data_worker.h"

#include <algorithm>

namespace kx::collab::files {

namespace {
// Deflate may add a few bytes to incompressible commands; the reply stays inside its budget.
constexpr std::size_t kCompressionSlack = 30;
}  // namespace

DataWorker::DataWorker(ReceiveTarget& target, WorkerHooks hooks)
    : log_(hooks.log),
      sender_({hooks.open, hooks.log, hooks.message}),
      receiver_(target, {hooks.log, hooks.message, hooks.batch_received}),
      clipboard_received_(hooks.clipboard_received) {}

void DataWorker::SendClipboard(std::string text) {
  // The trailing zero lets the receiving side cut the text there. Assigning the text replaces
  // whatever was left of a previous one.
  text.push_back('\0');
  clip_out_ = std::move(text);
}

void DataWorker::TakeClipboardPiece(const Command& command) {
  // Once the collected text would pass the limit, everything is dropped and later pieces are
  // ignored until the end piece. Example: 1,048,000 bytes held plus a 1,000-byte piece passes
  // 1,048,576.
  if (!clip_in_dropped_ && clip_in_.size() + command.data.size() > kMaxClipboardBytes) {
    log_("Clipboard text from the peer too long; dropped");
    clip_in_dropped_ = true;
    clip_in_.clear();
  }
  if (!clip_in_dropped_) clip_in_.append(command.data.begin(), command.data.end());
  if (command.command != FileCommand::kClipEnd) return;
  if (!clip_in_dropped_ && clipboard_received_) {
    // The text is cut at the first zero. Without a zero, the whole text is handed over.
    clipboard_received_(clip_in_.substr(0, clip_in_.find('\0')));
  }
  // Clearing at every end piece lets the next text start fresh, even after one was dropped.
  clip_in_.clear();
  clip_in_dropped_ = false;
}

void DataWorker::WriteClipboard(CommandWriter& writer, std::size_t limit) {
  constexpr std::size_t kLeastPiece = kCommandHeaderBytes + 4;
  const std::size_t room = limit > writer.Size() ? limit - writer.Size() : 0;
  // If less room is left than a header plus 4 bytes, the text waits for a later reply.
  if (!clip_out_ || room < kLeastPiece) return;
  if (clip_out_->size() + kCommandHeaderBytes > room) {
    // The part fills the room exactly. Example: room 100 and 300 bytes of text send 95 bytes as a
    // part, leaving 205.
    const std::size_t piece = room - kCommandHeaderBytes;
    writer.PutText(FileCommand::kClipPart, std::string_view(*clip_out_).substr(0, piece));
    clip_out_->erase(0, piece);
    return;
  }
  writer.PutText(FileCommand::kClipEnd, *clip_out_);
  clip_out_.reset();
}

bool DataWorker::TakeCommands(std::span<const std::uint8_t> incoming, bool& peer_aborted) {
  const InflateResult inflated = zipper_.Inflate(incoming);
  if (inflated.status != InflateStatus::kFine) {
    log_("Filetransfer-Error: <tab>buffer refused (" + std::string(ToString(inflated.status)) +
         ")");
    return false;
  }
  const ReadCommandsResult read = ReadCommands(inflated.commands);
  if (read.status != ReadStatus::kComplete) {
    log_("Filetransfer-Error: <tab>buffer refused (" + std::string(ToString(read.status)) + ")");
    return false;
  }
  for (const Command& command : read.commands) {
    // A cancel raised by the receiver stops the remaining commands of the buffer.
    if (cancel_) break;
    switch (command.command) {
      case FileCommand::kControl:
        if (command.field == 0) {
          // The commands after an abort are not taken.
          peer_aborted = true;
          return true;
        }
        peer_capability_ = command.field;
        break;
      case FileCommand::kClipPart:
      case FileCommand::kClipEnd:
        TakeClipboardPiece(command);
        break;
      case FileCommand::kSize:
        // Older peers send this in place of a skip.
        if (!sizes_announced_) {
          Command skip = command;
          skip.command = FileCommand::kSkip;
          if (receiver_.Take(skip) == FileReceiver::Outcome::kCancel) cancel_ = true;
          break;
        }
        [[fallthrough]];
      default:
        if (receiver_.Take(command) == FileReceiver::Outcome::kCancel) cancel_ = true;
        break;
    }
  }
  return true;
}

Bytes DataWorker::RunWorker(std::span<const std::uint8_t> incoming, std::size_t budget) {
  bool peer_aborted = false;
  // A refused buffer is handled like a user's cancel.
  if (!TakeCommands(incoming, peer_aborted)) cancel_ = true;
  Bytes commands;
  CommandWriter writer(commands);
  const std::size_t limit =
      std::min(budget > kCompressionSlack ? budget - kCompressionSlack : 0, kMaxInflatedCommands);
  // The hello goes out even when a cancel is pending. cancel_ stays set, so the abort follows in
  // the next step.
  if (hello_pending_) {
    writer.PutValue(FileCommand::kControl, kWorkerCapability);
    hello_pending_ = false;
  } else if (cancel_ || peer_aborted) {
    receiver_.Abort();
    sender_.Drop();
    // A peer that aborted gets no abort echoed back.
    if (!peer_aborted) writer.PutValue(FileCommand::kControl, 0);
    cancel_ = false;
  } else {
    // The clipboard is written before the sender, so it goes out ahead of file data.
    WriteClipboard(writer, limit);
    sender_.Continue(
        writer, limit,
        {.sizes_announced = sizes_announced_, .peer_takes_times = peer_capability_ != 0});
  }
  return zipper_.Deflate(commands);
}

}  // namespace kx::collab::files
