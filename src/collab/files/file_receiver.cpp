/*
 * Applies the received commands of a batch to a ReceiveTarget. A batch command sets the number of
 * entries and bytes to expect. A size waits for the next entry. An entry opens a file or makes a
 * folder through the target, data goes into the open file up to its limit, and a file end finishes
 * the file. Fail discards the open file and either cancels the transfer or marks the rest of the
 * entry to be discarded. CountDone closes the batch when every entry is done, reporting the
 * top-level names delivered.
 */
#include "collab/files/file_receiver.h"

#include <algorithm>

#include "collab/files/file_sender.h"
#include "foundation/win1252.h"

namespace kx::collab::files {

namespace {

bool IsTopLevel(FileCommand c) { return c == FileCommand::kFile || c == FileCommand::kFolder; }
bool IsFolder(FileCommand c) { return c == FileCommand::kFolder || c == FileCommand::kSubFolder; }

}  // namespace

FileReceiver::FileReceiver(ReceiveTarget& target, ReceiverHooks hooks)
    : target_(target), hooks_(std::move(hooks)) {}

FileReceiver::~FileReceiver() {
  // Without an open file there is nothing half-received to discard.
  if (!file_) return;
  // The session ended in the middle of a file: what arrived of it is no file.
  hooks_.log("Filetransfer-Error: <tab>transfer ended unfinished " + LogSafeName(current_));
  file_->Discard();
}

void FileReceiver::Reset() {
  if (file_) file_->Discard();
  file_.reset();
  count_ = done_ = 0;
  total_ = received_ = 0;
  // -1 marks that no size is waiting for the next entry.
  next_size_ = -1;
  discarding_ = false;
  current_.clear();
  delivered_.clear();
}

void FileReceiver::Abort() {
  // The target hears of the abort only while an entry is in progress.
  if (file_ || discarding_) target_.AbortedIn(current_);
  Reset();
}

FileReceiver::Outcome FileReceiver::Take(const Command& command) {
  switch (command.command) {
    case FileCommand::kBatch:
      Reset();
      // Negative counts become 0. A batch of 0 entries then makes every entry fail as outside a
      // batch.
      count_ = std::max(command.DataInt(0), 0);
      total_ = std::max(command.DataInt(1), 0);
      target_.StartBatch();
      return Outcome::kGoOn;
    case FileCommand::kSize:
    case FileCommand::kSubSize:
      next_size_ = command.DataInt(0);
      if (next_size_ < 0) return Fail("negative size");
      return Outcome::kGoOn;
    case FileCommand::kSkip:
      // A skipped entry's bytes count as received and the entry as done, so the batch can still
      // complete.
      received_ += std::max(command.DataInt(0), 0);
      target_.Skipped();
      CountDone();
      return Outcome::kGoOn;
    case FileCommand::kFile:
    case FileCommand::kSubFile:
    case FileCommand::kFolder:
    case FileCommand::kSubFolder:
      return Begin(command);
    case FileCommand::kData:
      return Data(command.data);
    case FileCommand::kFileEnd:
      return End(command);
    case FileCommand::kDelete:
      target_.DeleteRequested(foundation::Win1252ToUtf8(
          {reinterpret_cast<const char*>(command.data.data()), command.data.size()}));
      return Outcome::kGoOn;
    default:
      return Outcome::kGoOn;
  }
}

FileReceiver::Outcome FileReceiver::Begin(const Command& command) {
  if (count_ <= 0) return Fail("entry outside a batch");
  // The file is discarded quietly and no failure is counted for it.
  if (file_) {
    // A new entry while a file is open: that file never got its end.
    file_->Discard();
    file_.reset();
  }
  discarding_ = false;
  current_ = foundation::Win1252ToUtf8(
      {reinterpret_cast<const char*>(command.data.data()), command.data.size()});
  const ReceivedEntry entry{current_, IsTopLevel(command.command), IsFolder(command.command),
                            IsFolder(command.command) ? 0 : next_size_};
  // A size applies to one entry only.
  next_size_ = -1;
  std::string problem;
  if (!target_.Begin(entry, file_, problem)) {
    const Outcome outcome = Fail(problem);
    // A folder has no end to wait for: it counts as done now, made or not.
    if (entry.is_folder && outcome == Outcome::kGoOn) {
      discarding_ = false;
      CountDone();
    }
    return outcome;
  }
  if (entry.is_folder) {
    if (entry.top_level) delivered_.push_back(current_);
    CountDone();
    return Outcome::kGoOn;
  }
  hooks_.log("Read Start " + LogSafeName(current_));
  file_received_ = 0;
  // Without an announced size, the file may grow to kMaxWireSize.
  file_limit_ = entry.size >= 0 ? entry.size : kMaxWireSize;
  // For files, the name the target shows is recorded, while folders record the received name.
  if (entry.top_level) delivered_.push_back(file_->Shown());
  return Outcome::kGoOn;
}

FileReceiver::Outcome FileReceiver::Data(std::span<const std::uint8_t> bytes) {
  // Bytes are counted even while discarding, so received_ follows everything the peer sent.
  received_ += static_cast<std::int64_t>(bytes.size());
  if (discarding_) return Outcome::kGoOn;
  if (!file_) return Fail("data without a file");
  file_received_ += static_cast<std::int64_t>(bytes.size());
  // Example: an announced size of 100 and pieces of 60 and 50 give 110, which fails.
  if (file_received_ > file_limit_) return Fail("more data than announced");
  if (!file_->Write(bytes)) return Fail("write failed");
  return Outcome::kGoOn;
}

FileReceiver::Outcome FileReceiver::End(const Command& command) {
  // The end of a discarded entry counts it as done and ends the discarding.
  if (discarding_) {
    discarding_ = false;
    CountDone();
    return Outcome::kGoOn;
  }
  if (!file_) return Fail("file end without a file");
  // The data holds either nothing or the three file times, as LengthFits allowed.
  if (!file_->Finish(DecodeFileTimes(command.data))) return Fail("file could not be finished");
  hooks_.log("Download successful for file:<tab>" + LogSafeName(current_) + " (" +
             GroupedBytes(file_received_) + ")");
  file_.reset();
  CountDone();
  return Outcome::kGoOn;
}

FileReceiver::Outcome FileReceiver::Fail(const std::string& problem) {
  hooks_.log("Filetransfer-Error: <tab>" + LogSafeName(problem) + " " + LogSafeName(current_));
  // The user is told only when an entry name is known.
  if (!current_.empty()) {
    hooks_.message("Die Datei \"" + current_ + "\" konnte nicht empfangen werden.");
  }
  if (file_) file_->Discard();
  file_.reset();
  // count_ is the batch's total, not what remains. A batch of one entry, or no batch at all,
  // cancels the transfer, while a larger batch only discards the rest of this entry.
  if (count_ == 1 || count_ <= 0) return Outcome::kCancel;
  // The rest of this entry is thrown away; its end (if it has one) counts it as done.
  discarding_ = true;
  return Outcome::kGoOn;
}

void FileReceiver::CountDone() {
  ++done_;
  if (done_ < count_) return;
  // The names are moved out before Reset clears them. The hook is called after the reset, so it
  // finds the receiver idle.
  std::vector<std::string> delivered = std::move(delivered_);
  count_ = 0;
  Reset();
  if (hooks_.batch_done) hooks_.batch_done(delivered);
}

}  // namespace kx::collab::files
