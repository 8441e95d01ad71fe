/*
 * Writes a batch of entries to a CommandWriter in steps, each ending once the next command would
 * not fit below the limit. Start sums the bytes that will really go out and arms the batch.
 * Continue writes the batch header once and then works through the entries. For each entry,
 * StartEntry writes its delete, size and name commands, or a skip in their place. SendPiece then
 * writes the entry's data pieces and its end command, after which index_ moves on. Drop resets
 * everything once index_ passes the last entry or a read fails.
 */
#include "collab/files/file_sender.h"

#include <algorithm>

#include "foundation/win1252.h"

namespace kx::collab::files {

namespace {

constexpr std::size_t kBatchBytes = kCommandHeaderBytes + 8;
constexpr std::size_t kSizeBytes = kCommandHeaderBytes + 4;
constexpr std::size_t kPieceGrain = 8;

std::string WireName(const std::string& utf8) { return foundation::Utf8ToWin1252(utf8); }

}  // namespace

// Groups from the right, so "1234567" gets a dot at 4 and then at 1, giving "1.234.567 bytes"; a
// negative size shows as "0 bytes".
std::string GroupedBytes(std::int64_t size) {
  std::string digits = std::to_string(size < 0 ? 0 : size);
  for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ".");
  }
  return digits + " bytes";
}

std::string LogSafeName(std::string_view name) {
  constexpr std::size_t kMaxLogName = 300;
  std::string safe(name.substr(0, kMaxLogName));
  for (char& c : safe) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return safe;
}

void FileSender::Start(std::vector<SendEntry> entries) {
  Drop();
  if (entries.empty()) return;
  entries_ = std::move(entries);
  // Folders, missing entries (-1), empty files and files over kMaxWireSize add nothing, so
  // BytesTotal only counts bytes that SendPiece can actually send.
  for (const SendEntry& e : entries_) {
    if (!e.is_folder && e.size > 0 && e.size <= kMaxWireSize) total_ += e.size;
  }
  active_ = true;
}

void FileSender::Drop() {
  entries_.clear();
  active_ = false;
  index_ = -1;
  started_ = false;
  file_.reset();
  entry_sent_ = 0;
  total_ = 0;
  sent_ = 0;
}

void FileSender::Continue(CommandWriter& writer, std::size_t limit, const StreamOptions& options) {
  while (active_) {
    const std::size_t room = limit > writer.Size() ? limit - writer.Size() : 0;
    if (index_ < 0) {
      if (room < kBatchBytes) return;
      writer.PutBatch(static_cast<std::int32_t>(entries_.size()),
                      static_cast<std::int32_t>(std::min(total_, kMaxWireSize)));
      index_ = 0;
      continue;
    }
    // index_ reaching the entry count means every entry's end or skip is out, so the batch ends
    // without a further command.
    if (static_cast<std::size_t>(index_) == entries_.size()) {
      Drop();
      return;
    }
    const Step step =
        started_ ? SendPiece(writer, room, options) : StartEntry(writer, room, options);
    // kNoRoom keeps the state for the next call to pick up where this one stopped; on kFailed the
    // batch was already dropped.
    if (step != Step::kWritten) return;
  }
}

FileSender::Step FileSender::SkipEntry(CommandWriter& writer, std::size_t room,
                                       const StreamOptions& options, std::int32_t size) {
  if (room < kSizeBytes) return Step::kNoRoom;
  // Older peers read the size command in this place as a skip.
  writer.PutSize(options.sizes_announced ? FileCommand::kSkip : FileCommand::kSize, size);
  // The entry counts as done without data, which keeps the receiver's entry count in step with the
  // batch count.
  ++index_;
  return Step::kWritten;
}

FileSender::Step FileSender::StartEntry(CommandWriter& writer, std::size_t room,
                                        const StreamOptions& options) {
  const SendEntry& e = entries_[static_cast<std::size_t>(index_)];
  const std::string name = WireName(e.sent_name);
  const std::string remove = WireName(e.delete_first);
  const std::size_t delete_bytes = remove.empty() ? 0 : kCommandHeaderBytes + remove.size();
  if (e.is_folder) {
    if (room < delete_bytes + kCommandHeaderBytes + name.size()) return Step::kNoRoom;
    if (!remove.empty()) writer.PutText(FileCommand::kDelete, remove);
    writer.PutText(e.top_level ? FileCommand::kFolder : FileCommand::kSubFolder, name);
    ++index_;
    return Step::kWritten;
  }
  // The message and log come only after the room check, so a step that returns kNoRoom does not
  // repeat them on the next call.
  if (e.size > kMaxWireSize) {
    if (room < kSizeBytes) return Step::kNoRoom;
    hooks_.message("Die Datei \"" + e.sent_name +
                   "\" ist 2 GB groß oder größer und wird nicht übertragen.");
    hooks_.log("File skipped, 2 GB or more:<tab>" + LogSafeName(e.sent_name));
    return SkipEntry(writer, room, options, 0);
  }
  const std::size_t header =
      delete_bytes + (options.sizes_announced ? kSizeBytes : 0) + kCommandHeaderBytes + name.size();
  // Requiring at least kSizeBytes makes sure the skip after a failed open also fits, so one entry
  // is never opened twice.
  if (room < std::max(header, kSizeBytes)) return Step::kNoRoom;
  // An entry that could not be found (-1) is not opened and goes out as a skip with size 0.
  file_ = e.size < 0 ? nullptr : hooks_.open(e);
  if (!file_) {
    hooks_.log("File could not be read, skipped:<tab>" + LogSafeName(e.sent_name));
    return SkipEntry(writer, room, options,
                     static_cast<std::int32_t>(std::max<std::int64_t>(e.size, 0)));
  }
  if (!remove.empty()) writer.PutText(FileCommand::kDelete, remove);
  if (options.sizes_announced) {
    writer.PutSize(e.top_level ? FileCommand::kSize : FileCommand::kSubSize,
                   static_cast<std::int32_t>(e.size));
  }
  writer.PutText(e.top_level ? FileCommand::kFile : FileCommand::kSubFile, name);
  started_ = true;
  entry_sent_ = 0;
  return Step::kWritten;
}

FileSender::Step FileSender::SendPiece(CommandWriter& writer, std::size_t room,
                                       const StreamOptions& options) {
  const SendEntry& e = entries_[static_cast<std::size_t>(index_)];
  const std::size_t end_bytes =
      kCommandHeaderBytes + (options.peer_takes_times ? kFileTimesBytes : 0);
  const auto remaining = static_cast<std::size_t>(e.size - entry_sent_);
  // The end command is reserved up front, so when the rest of the file fits as one piece the file
  // also finishes in this step.
  if (room < kCommandHeaderBytes + end_bytes) return Step::kNoRoom;
  const std::size_t space = room - kCommandHeaderBytes - end_bytes;
  // A piece that is not the file's last is rounded down to whole grains: with a space of 100 and
  // 1000 bytes left, 96 bytes go out.
  const std::size_t piece = remaining <= space ? remaining : space / kPieceGrain * kPieceGrain;
  if (piece == 0 && remaining > 0) return Step::kNoRoom;
  if (piece > 0) {
    const std::size_t mark = writer.Size();
    Bytes bytes(piece);
    if (!file_->Read(bytes)) {
      writer.RollBack(mark);
      writer.PutValue(FileCommand::kControl, 0);
      hooks_.log("Upload failed, file could not be read:<tab>" + LogSafeName(e.sent_name));
      hooks_.message("Die Datei \"" + e.sent_name + "\" konnte nicht gelesen werden.");
      Drop();
      return Step::kFailed;
    }
    writer.PutData(FileCommand::kData, bytes);
    entry_sent_ += static_cast<std::int64_t>(piece);
    sent_ += static_cast<std::int64_t>(piece);
  }
  // With data left, the step stops here; started_ stays set, so the next call sends another piece
  // of the same entry.
  if (entry_sent_ < e.size) return Step::kNoRoom;
  writer.PutData(FileCommand::kFileEnd,
                 options.peer_takes_times ? EncodeFileTimes(file_->Times()) : Bytes{});
  hooks_.log("Upload successful for file:<tab>" + LogSafeName(e.sent_name) + " (" +
             GroupedBytes(e.size) + ")");
  file_.reset();
  started_ = false;
  ++index_;
  return Step::kWritten;
}

}  // namespace kx::collab::files
