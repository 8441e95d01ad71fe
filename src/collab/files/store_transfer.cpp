/*
 * Connects the store to transfers. StoreTarget::Begin has the store add an entry and returns a
 * StoreFile. The StoreFile enciphers what arrives with the store's session key, writes it to the
 * entry's local file, and reports progress and completion to the store; failures and aborts delete
 * the entry. StoreOpener and StoreDownloadEntries serve downloads, with StoredSource deciphering
 * each piece as it is read.
 */
#include "collab/files/store_transfer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/session_cipher.h"
#include "platform/unique_fd.h"

namespace kx::collab::files {

namespace {

constexpr std::size_t kBlock = 8;

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

// A stored file being written: whole blocks are enciphered as they come, up to seven bytes wait
// for the next piece or the end.
class StoreFile final : public TargetFile {
 public:
  StoreFile(TSessionFileSrv& store, std::string name, std::filesystem::path local,
            platform::UniqueFd fd)
      : store_(store),
        name_(std::move(name)),
        local_(std::move(local)),
        fd_(std::move(fd)),
        cipher_(store.SessionKey()) {}

  // Only whole blocks are enciphered: 3 pending bytes plus 10 new make 13, so 8 are written and 5
  // wait.
  bool Write(std::span<const std::uint8_t> bytes) override {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    const std::size_t whole = pending_.size() / kBlock * kBlock;
    cipher_.Encipher(std::span(pending_).first(whole));
    if (!WriteAll(fd_.Get(), std::span(pending_).first(whole))) return false;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(whole));
    // written_ counts bytes received, not bytes on disk, and this count is what progress and
    // CompleteEntry see.
    written_ += static_cast<std::int64_t>(bytes.size());
    store_.UpdateProgress(local_, written_);
    return true;
  }

  bool Finish(const std::optional<FileTimes>& times) override {
    // The remainder, under kBlock bytes, is written only at the end.
    cipher_.Encipher(pending_);
    if (!WriteAll(fd_.Get(), pending_)) return false;
    if (times) ApplyLastWriteTime(fd_.Get(), *times);
    fd_.Reset();
    return store_.CompleteEntry(local_, written_);
  }

  void Discard() override {
    fd_.Reset();
    store_.DeleteUpload(local_);
  }

  std::string Shown() const override { return name_; }

 private:
  TSessionFileSrv& store_;
  std::string name_;
  std::filesystem::path local_;
  platform::UniqueFd fd_;
  foundation::SessionCipher cipher_;
  Bytes pending_;
  std::int64_t written_ = 0;
};

class StoredSource final : public SourceFile {
 public:
  StoredSource(platform::UniqueFd fd, const std::string& key) : fd_(std::move(fd)), cipher_(key) {}

  // The piece is filled completely before it is deciphered; a file that ends too soon gives false.
  bool Read(std::span<std::uint8_t> piece) override {
    std::size_t got = 0;
    while (got < piece.size()) {
      const ssize_t n = ::read(fd_.Get(), piece.data() + got, piece.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    cipher_.Decipher(piece);
    return true;
  }
  FileTimes Times() const override { return TimesOfFile(fd_.Get()); }

 private:
  platform::UniqueFd fd_;
  foundation::SessionCipher cipher_;
};

}  // namespace

StoreTarget::StoreTarget(TSessionFileSrv& store, std::string owner, std::int32_t handle,
                         FileTypeFilter filter)
    : store_(store), owner_(std::move(owner)), handle_(handle), filter_(std::move(filter)) {}

bool StoreTarget::Begin(const ReceivedEntry& entry, std::unique_ptr<TargetFile>& file,
                        std::string& problem) {
  // Only files are checked against the filter; an announced size of -1 reaches AddEntry as 0.
  if (!entry.is_folder && !filter_.Allows(entry.name)) {
    problem = "file type not allowed";
    return false;
  }
  const std::optional<std::filesystem::path> local = store_.AddEntry(
      entry.name, owner_, std::max<std::int64_t>(entry.size, 0), entry.is_folder, handle_, problem);
  if (!local) return false;
  if (entry.is_folder) return true;
  // Without O_CREAT the local file must already exist, and O_TRUNC empties it. If it cannot be
  // opened, the entry just added is deleted so the store keeps no entry without its file.
  platform::UniqueFd fd(::open(local->c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.Valid()) {
    problem = std::strerror(errno);
    store_.DeleteEntry(entry.name);
    return false;
  }
  file = std::make_unique<StoreFile>(store_, entry.name, *local, std::move(fd));
  return true;
}

void StoreTarget::AbortedIn(std::string_view name) {
  // An empty name means no entry was under way; otherwise the entry TopMostStored gives for the
  // name is deleted.
  if (!name.empty()) store_.DeleteEntry(store_.TopMostStored(std::string(name)));
}

void StoreTarget::DeleteRequested(std::string_view name) {
  // A name the store does not have is ignored.
  const TFileDescription* entry = store_.Find(std::string(name));
  // An entry still being uploaded belongs to its uploader until it is complete.
  if (entry && entry->complete) store_.DeleteEntry(entry->name);
}

SourceOpener StoreOpener(const TSessionFileSrv& store) {
  // Captures the store by reference, so the store must outlive the opener. An entry whose sent
  // name gives no CompletedPath is refused before its file is opened.
  return [&store](const SendEntry& entry) -> std::unique_ptr<SourceFile> {
    if (!store.CompletedPath(entry.sent_name)) return nullptr;
    platform::UniqueFd fd(::open(entry.local_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.Valid()) return nullptr;
    return std::make_unique<StoredSource>(std::move(fd), store.SessionKey());
  };
}

std::vector<SendEntry> StoreDownloadEntries(const TSessionFileSrv& store,
                                            const std::vector<std::string>& names) {
  std::vector<SendEntry> entries;
  std::vector<std::string> folders;
  for (const std::string& name : names) {
    const TFileDescription* e = store.Find(name);
    bool nested = false;
    // An entry counts as nested when it lies below a complete folder named earlier in names, so a
    // folder must come before its contents. With "docs" then "docs\a.txt", only "docs" is top
    // level.
    for (const std::string& folder : folders) nested = nested || name.starts_with(folder + "\\");
    // A missing or incomplete entry stays in the batch, with no local path and a size of -1.
    if (!e || !e->complete) {
      entries.push_back({{}, name, false, !nested, -1, {}});
      continue;
    }
    if (e->is_folder) folders.push_back(name);
    entries.push_back({e->local_path, name, e->is_folder, !nested, e->size, {}});
  }
  return entries;
}

}  // namespace kx::collab::files
