/*
 * Plays the participant's side of file transfer over a zlib-compressed command stream. Each
 * TransferAnswer call inflates the consultant's buffer, and TakeCommands with BeginEntry write
 * received entries into the folder. The same call then answers with a hello, next with an offer of
 * the folder's top-level entries, and afterwards with accepted entries streamed by WriteSends
 * within the budget. TextRecord handles the offer and acceptance text records: the names it
 * accepts gate BeginEntry, and the consultant's answer picks which offered entries are queued for
 * sending. Text records produced on this side wait in records_ until TakeRecords collects them,
 * and StoreAnswer only sends the store channel's hello.
 */
#include "participant/participant_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace kx::participant {

namespace fs = std::filesystem;
using session::connection::MsgKind;

namespace {

// Command codes of the worker stream.
enum Code : std::uint8_t {
  // Each command is the code byte, a 32-bit little-endian length and that many bytes, except
  // kControl, which carries its value in the length field and no bytes after it.
  kBatch = 2,
  kFile = 3,
  kSubFile = 4,
  kFolder = 5,
  kSubFolder = 6,
  kData = 7,
  kFileEnd = 8,
  kControl = 9,
  kSize = 10,
  kSubSize = 11,
  kSkip = 12,
};
// Caps both an inflated buffer and the plain bytes written into one answer.
constexpr std::size_t kMaxPlain = 50000;

void PutInt(std::vector<std::uint8_t>& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  out.insert(out.end(), {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                         static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)});
}

// The caller must make sure four bytes are readable at p.
std::int32_t GetInt(const std::uint8_t* p) {
  return static_cast<std::int32_t>(p[0] | p[1] << 8 | p[2] << 16 |
                                   static_cast<std::uint32_t>(p[3]) << 24);
}

void PutCommand(std::vector<std::uint8_t>& out, std::uint8_t code, std::string_view data) {
  out.push_back(code);
  PutInt(out, static_cast<std::int32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Splits at CR and drops empty lines, so "a\r\rb" gives "a" and "b"; an LF stays part of its line.
std::vector<std::string> Lines(std::span<const std::uint8_t> data) {
  std::vector<std::string> lines;
  std::string line;
  for (const std::uint8_t b : data) {
    if (b != '\r') {
      line.push_back(static_cast<char>(b));
    } else if (!line.empty()) {
      lines.push_back(std::move(line));
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Every line is followed by CR, the last one included.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r";
  return text;
}

// The levels of a received name, or nothing when one of them could lead elsewhere.
std::vector<std::string> SafeLevels(std::string_view name) {
  std::vector<std::string> levels;
  std::string level;
  auto take = [&levels](const std::string& l) {
    // An empty level refuses the whole name, so a leading, trailing or doubled separator refuses
    // it too, as do ".", "..", a level over 255 bytes or one holding a control byte.
    if (l.empty() || l == "." || l == ".." || l.size() > 255) return false;
    for (const char c : l) {
      if (static_cast<unsigned char>(c) < 0x20) return false;
    }
    // A first level such as "C:" is a drive; "sub\\a.txt" gives "sub" and "a.txt", while
    // "sub\\..\\x" gives nothing.
    if (levels.empty() && l.size() >= 2 && l[1] == ':') return false;
    levels.push_back(l);
    return true;
  };
  for (const char c : name) {
    if (c == '\\' || c == '/') {
      if (!take(level)) return {};
      level.clear();
    } else {
      level.push_back(c);
    }
  }
  if (!take(level)) return {};
  return levels;
}

std::string LastLevel(const std::string& path) {
  const std::size_t at = path.find_last_of("\\/");
  // "D:/home/u/pics" handed on without its prefix gives "pics".
  return at == std::string::npos ? path : path.substr(at + 1);
}

}  // namespace

// One stream each way; both are reset for every buffer, so no compression history carries from one
// buffer to the next.
struct ParticipantFiles::Zip {
  z_stream in{};
  z_stream out{};
  Zip() {
    if (inflateInit2(&in, 15) != Z_OK) throw std::runtime_error("inflateInit2");
    if (deflateInit2(&out, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      // A constructor that throws runs no destructor, so the stream already set up is freed here.
      inflateEnd(&in);
      throw std::runtime_error("deflateInit2");
    }
  }
  ~Zip() {
    inflateEnd(&in);
    deflateEnd(&out);
  }
  // False for a buffer that is not one whole sync-flushed stream of at most kMaxPlain bytes.
  bool Inflate(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& plain) {
    plain.clear();
    // An empty buffer holds no commands and is valid.
    if (data.empty()) return true;
    inflateReset(&in);
    // One byte more than allowed: output that fills all kMaxPlain + 1 bytes leaves avail_out at 0
    // and is refused, so at most kMaxPlain bytes are accepted, and input left unread is refused as
    // well.
    plain.resize(kMaxPlain + 1);
    in.next_in = const_cast<Bytef*>(data.data());
    in.avail_in = static_cast<uInt>(data.size());
    in.next_out = plain.data();
    in.avail_out = static_cast<uInt>(plain.size());
    const int rc = inflate(&in, Z_SYNC_FLUSH);
    if ((rc != Z_OK && rc != Z_STREAM_END) || in.avail_in != 0 || in.avail_out == 0) return false;
    plain.resize(plain.size() - in.avail_out);
    return true;
  }
  std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& plain) {
    deflateReset(&out);
    // The margin gives room for the sync-flush bytes, so the single deflate call below can finish
    // the whole buffer.
    std::vector<std::uint8_t> packed(deflateBound(&out, plain.size()) + 16);
    out.next_in = const_cast<Bytef*>(plain.data());
    out.avail_in = static_cast<uInt>(plain.size());
    out.next_out = packed.data();
    out.avail_out = static_cast<uInt>(packed.size());
    // A sync flush ends on a byte boundary without closing the stream, which is what Inflate on
    // the other side accepts as Z_OK.
    deflate(&out, Z_SYNC_FLUSH);
    packed.resize(packed.size() - out.avail_out);
    return packed;
  }
};

ParticipantFiles::ParticipantFiles(Options options)
    : options_(std::move(options)),
      transfer_zip_(std::make_unique<Zip>()),
      store_zip_(std::make_unique<Zip>()) {}

// A file still being received is removed, and an open send file is closed.
ParticipantFiles::~ParticipantFiles() {
  DropIncoming();
  if (send_fd_ >= 0) ::close(send_fd_);
}

void ParticipantFiles::Log(const std::string& line) const {
  if (options_.log) options_.log(line);
}

void ParticipantFiles::DropIncoming() {
  // Only an unfinished file is open here: kFileEnd resets incoming_fd_ to -1, so completed files
  // are never removed.
  if (incoming_fd_ < 0) return;
  ::close(incoming_fd_);
  incoming_fd_ = -1;
  ::unlink(incoming_path_.c_str());
}

std::vector<std::pair<MsgKind, std::vector<std::uint8_t>>> ParticipantFiles::TakeRecords() {
  // Hands the queued records over and leaves the queue empty.
  return std::exchange(records_, {});
}

void ParticipantFiles::TextRecord(MsgKind kind, std::span<const std::uint8_t> data) {
  if (kind == MsgKind::kFileConfirm) {
    // The consultant wants to copy files here: all are taken, and only those.
    std::vector<std::string> lines;
    accepted_names_.clear();
    for (std::string& line : Lines(data)) {
      // rfind with position 0 is a prefix test; a line of only "F:" or "D:" is skipped.
      if (line.size() <= 2 || (line.rfind("F:", 0) != 0 && line.rfind("D:", 0) != 0)) continue;
      accepted_names_.insert(LastLevel(line.substr(2)));
      lines.push_back(std::move(line));
    }
    Log("files: accepted " + std::to_string(lines.size()) + " offered entries");
    // The answer repeats the accepted lines, in their original order, back to the consultant.
    if (!options_.hostile) records_.emplace_back(MsgKind::kFileSenderA, Bytes(Joined(lines)));
  } else if (kind == MsgKind::kFileSenderA) {
    // An answer is honoured only while this side's offer is open.
    if (offer_.empty()) {
      Log("files: answer without an offer ignored");
      return;
    }
    for (const std::string& line : Lines(data)) {
      // Only lines matching an offered line exactly are sent, each at most once, since a matched
      // line is erased.
      const auto it = std::find(offer_.begin(), offer_.end(), line);
      if (it == offer_.end()) continue;
      const fs::path path = line.substr(2);
      AddOutgoing(path, path.filename().string(), true);
      offer_.erase(it);
    }
    // The offer closes after one answer, so a second answer is ignored.
    offer_.clear();
  }
}

void ParticipantFiles::AddOutgoing(const fs::path& path, const std::string& name, bool top) {
  std::error_code error;
  // symlink_status makes a link neither a directory nor a regular file, so links are skipped and
  // never followed.
  const fs::file_status status = fs::symlink_status(path, error);
  if (fs::is_directory(status)) {
    sends_.push_back({path, name, true, top, 0});
    std::vector<fs::path> children;
    // An unreadable folder still goes out, with no children; entries are sorted and each folder
    // comes before its contents, with levels joined by "\\".
    for (const auto& child : fs::directory_iterator(path, error)) children.push_back(child.path());
    std::sort(children.begin(), children.end());
    for (const fs::path& child : children) {
      AddOutgoing(child, name + "\\" + child.filename().string(), false);
    }
  } else if (fs::is_regular_file(status)) {
    sends_.push_back(
        {path, name, false, top, static_cast<std::int64_t>(fs::file_size(path, error))});
  }
}

std::vector<std::uint8_t> ParticipantFiles::StoreAnswer(std::span<const std::uint8_t> data,
                                                        std::size_t /*budget*/) {
  std::vector<std::uint8_t> plain;
  // The store channel's content and any inflate failure are ignored; after the hello every answer
  // is an empty deflated buffer.
  store_zip_->Inflate(data, plain);
  std::vector<std::uint8_t> out;
  if (!store_hello_sent_) {
    out.push_back(kControl);
    PutInt(out, 1);
    store_hello_sent_ = true;
  }
  return store_zip_->Deflate(out);
}

std::vector<std::uint8_t> ParticipantFiles::TransferAnswer(std::span<const std::uint8_t> data,
                                                           std::size_t budget) {
  std::vector<std::uint8_t> plain;
  std::vector<std::uint8_t> out;
  // TakeCommands may already have acted on earlier commands before it failed; the answer is
  // kControl 0 and any partly received file is removed.
  if (!transfer_zip_->Inflate(data, plain) || !TakeCommands(plain)) {
    Log("files: transfer buffer refused, transfer aborted");
    DropIncoming();
    out.push_back(kControl);
    PutInt(out, 0);
    return transfer_zip_->Deflate(out);
  }
  // The first good buffer is answered with the hello alone; the offer waits for the next call.
  if (!transfer_hello_sent_) {
    out.push_back(kControl);
    PutInt(out, 1);
    transfer_hello_sent_ = true;
    return transfer_zip_->Deflate(out);
  }
  if (!offered_) {
    offered_ = true;
    // Hostile mode queues an answer nobody asked for and fills sends_ with entries that read no
    // file, whose names step out of the consultant's folder.
    if (options_.hostile) {
      records_.emplace_back(MsgKind::kFileSenderA, Bytes("F:/etc/hostname\r"));
      sends_.clear();
      for (const char* name : {"..\\escaped.txt", "../escaped2.txt", "sub\\..\\..\\escaped3.txt"}) {
        sends_.push_back({options_.folder / "bait.txt", name, false, true, 4});
      }
    } else {
      std::vector<fs::path> top;
      std::error_code error;
      for (const auto& entry : fs::directory_iterator(options_.folder, error)) {
        top.push_back(entry.path());
      }
      std::sort(top.begin(), top.end());
      for (const fs::path& path : top) {
        // These exact strings are what TextRecord later matches the consultant's answer lines
        // against.
        offer_.push_back((fs::is_directory(path, error) ? "D:" : "F:") + path.string());
      }
      if (!offer_.empty()) records_.emplace_back(MsgKind::kFileConfirm, Bytes(Joined(offer_)));
    }
  }
  // Forty bytes of the budget are held back: a budget of 1000 gives a limit of 960, and a budget
  // of 40 or less gives 0; the limit counts plain bytes, before deflation.
  WriteSends(out, std::min(budget > 40 ? budget - 40 : 0, kMaxPlain));
  return transfer_zip_->Deflate(out);
}

void ParticipantFiles::WriteSends(std::vector<std::uint8_t>& out, std::size_t limit) {
  // A batch is written across as many calls as needed, resuming from batch_written_, send_index_,
  // entry_open_ and send_left_; the loop also runs once after the last entry, to reset that state.
  while (send_index_ < sends_.size() || (batch_written_ && send_index_ == sends_.size())) {
    if (send_index_ == sends_.size()) {
      // After the reset, a later accepted offer starts a fresh batch header.
      sends_.clear();
      send_index_ = 0;
      batch_written_ = false;
      return;
    }
    const std::size_t room = limit > out.size() ? limit - out.size() : 0;
    if (!batch_written_) {
      // 13 bytes: code, length and an 8-byte payload of entry count and total size.
      if (room < 13) return;
      std::int64_t total = 0;
      for (const Outgoing& o : sends_) total += o.size;
      out.push_back(kBatch);
      PutInt(out, 8);
      PutInt(out, static_cast<std::int32_t>(sends_.size()));
      // The total is clamped to the largest 32-bit value.
      PutInt(out, static_cast<std::int32_t>(std::min<std::int64_t>(total, 0x7FFFFFFF)));
      batch_written_ = true;
      continue;
    }
    Outgoing& o = sends_[send_index_];
    if (!entry_open_) {
      // Room for the 9-byte size command, the file command's 5-byte header and the name; a folder
      // is held to the same check.
      if (room < 9 + 5 + o.name.size()) return;
      if (o.folder) {
        PutCommand(out, o.top ? kFolder : kSubFolder, o.name);
        ++send_index_;
        continue;
      }
      // In hostile mode no file is opened and the data bytes stay 'x'.
      send_fd_ = options_.hostile ? -1 : ::open(o.path.c_str(), O_RDONLY | O_CLOEXEC);
      out.push_back(o.top ? kSize : kSubSize);
      PutInt(out, 4);
      PutInt(out, static_cast<std::int32_t>(o.size));
      PutCommand(out, o.top ? kFile : kSubFile, o.name);
      entry_open_ = true;
      send_left_ = o.size;
      continue;
    }
    // 5 + 5 + 8 means a data header, the end command and at least 8 data bytes; a file with
    // nothing left may still go on to its end command.
    if (room < 5 + 5 + 8 && send_left_ > 0) return;
    const std::size_t space = room >= 10 ? room - 10 : 0;
    // Ten bytes are reserved for the data header and end command; the whole rest goes when it
    // fits, else a multiple of 8, so room 100 gives space 90 and a piece of 88 of 1000 left, or
    // all 50 of 50 left.
    std::size_t piece = send_left_ <= static_cast<std::int64_t>(space)
                            ? static_cast<std::size_t>(send_left_)
                            : space / 8 * 8;
    if (piece > 0) {
      std::vector<std::uint8_t> bytes(piece, 'x');
      // A short read, such as from a file that shrank, aborts the whole batch with kControl 0 and
      // resets the sending state.
      if (send_fd_ >= 0 && ::read(send_fd_, bytes.data(), piece) != static_cast<ssize_t>(piece)) {
        out.push_back(kControl);
        PutInt(out, 0);
        Log("files: read failed, transfer aborted");
        sends_.clear();
        send_index_ = 0;
        batch_written_ = entry_open_ = false;
        ::close(send_fd_);
        send_fd_ = -1;
        return;
      }
      PutCommand(out, kData, {reinterpret_cast<const char*>(bytes.data()), piece});
      send_left_ -= static_cast<std::int64_t>(piece);
    }
    // More data remains, so the file stays open until the next call.
    if (send_left_ > 0) return;
    PutCommand(out, kFileEnd, "");
    if (send_fd_ >= 0) ::close(send_fd_);
    send_fd_ = -1;
    entry_open_ = false;
    ++files_sent_;
    Log("files: sent " + o.name);
    ++send_index_;
  }
}

bool ParticipantFiles::TakeCommands(const std::vector<std::uint8_t>& plain) {
  std::size_t at = 0;
  while (at < plain.size()) {
    if (plain.size() - at < 5) return false;
    // The top bit of the code is masked off; codes above 13 refuse the buffer, and commands
    // already taken stay applied.
    const std::uint8_t code = plain[at] & 0x7F;
    const std::int32_t field = GetInt(&plain[at + 1]);
    at += 5;
    if (code > 13) return false;
    if (code == kControl) {
      // kControl 0 cancels both ways: the unfinished incoming file is removed and the outgoing
      // batch dropped.
      if (field == 0) {
        DropIncoming();
        sends_.clear();
        send_index_ = 0;
        batch_written_ = entry_open_ = false;
      }
      continue;
    }
    // For every other code the field is a payload length that must fit in what is left of the
    // buffer.
    if (field < 0 || static_cast<std::size_t>(field) > plain.size() - at) return false;
    const std::uint8_t* data = &plain[at];
    const auto length = static_cast<std::size_t>(field);
    at += length;
    switch (code) {
      case kBatch:
        if (length != 8) return false;
        // Clearing the top folders means nested entries can only attach to folders of the current
        // batch.
        top_folders_.clear();
        break;
      case kSize:
      case kSubSize:
        if (length != 4) return false;
        // The size applies to the next entry only; BeginEntry resets it to -1.
        next_size_ = GetInt(data);
        break;
      case kFile:
      case kSubFile:
      case kFolder:
      case kSubFolder:
        BeginEntry(code, {reinterpret_cast<const char*>(data), length});
        break;
      case kData:
        // Data for a refused entry, with no file open, is skipped without a log line.
        if (incoming_fd_ >= 0) {
          // Data beyond the announced size removes the file; the count is taken before writing.
          incoming_left_ -= static_cast<std::int64_t>(length);
          if (incoming_left_ < 0 ||
              ::write(incoming_fd_, data, length) != static_cast<ssize_t>(length)) {
            Log("files: write failed or too much data");
            DropIncoming();
          }
        }
        break;
      case kFileEnd:
        // Closing keeps the file; an end without an open file is ignored.
        if (incoming_fd_ >= 0) {
          ::close(incoming_fd_);
          incoming_fd_ = -1;
          ++files_received_;
          Log("files: received " + incoming_path_.string());
        }
        break;
      default:
        break;
    }
  }
  return true;
}

void ParticipantFiles::BeginEntry(std::uint8_t code, std::string_view name) {
  // Any new entry first removes a file left unfinished.
  DropIncoming();
  const bool top = code == kFile || code == kFolder;
  const bool folder = code == kFolder || code == kSubFolder;
  const std::vector<std::string> levels = SafeLevels(name);
  const std::int64_t size = next_size_;
  next_size_ = -1;
  // A top-level entry must be a single level whose name the consultant's confirm request listed.
  if (levels.empty() || (top && (levels.size() != 1 || !accepted_names_.contains(levels[0])))) {
    Log("files: entry refused");
    return;
  }
  fs::path target;
  if (top) {
    target = options_.folder / levels[0];
    // symlink_status counts even a dangling link as taken; with "a.txt" present the target becomes
    // "a.txt-2", then "a.txt-3".
    for (int n = 2; fs::exists(fs::symlink_status(target)); ++n) {
      target = options_.folder / (levels[0] + "-" + std::to_string(n));
    }
    // The folder is kept under its sent name, so nested entries find it even when it was renamed
    // here.
    if (folder) top_folders_.emplace_back(levels[0], target);
  } else {
    const auto it = std::find_if(top_folders_.begin(), top_folders_.end(),
                                 [&](const auto& t) { return t.first == levels[0]; });
    // The first level of a nested entry must be a top-level folder of this batch.
    if (it == top_folders_.end()) {
      Log("files: nested entry outside the batch refused");
      return;
    }
    target = it->second;
    for (std::size_t i = 1; i < levels.size(); ++i) {
      // Every level above the entry must be a real folder here, never a link.
      if (i + 1 < levels.size() && !fs::is_directory(fs::symlink_status(target / levels[i]))) {
        Log("files: nested entry without its folder refused");
        return;
      }
      target /= levels[i];
    }
  }
  if (folder) {
    ::mkdir(target.c_str(), 0700);
    return;
  }
  // O_EXCL never replaces an existing file, and O_NOFOLLOW refuses a link as the last level.
  incoming_fd_ = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  incoming_path_ = target;
  // With no size announced, the file may receive at most 0x7FFFFFFF bytes.
  incoming_left_ = size >= 0 ? size : 0x7FFFFFFF;
  // On failure the fd stays negative, so the entry's data and end commands are skipped.
  if (incoming_fd_ < 0) Log("files: cannot create " + target.string());
}

}  // namespace kx::participant
