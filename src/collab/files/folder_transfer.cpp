/*
 * Connects this computer's files to transfers in both directions. When receiving, FolderTarget
 * checks each entry's name, file type and confirmation before its ReceiptFolder creates anything.
 * A LocalFile then writes the bytes, or removes them on discard. When sending, LocalEntries walks
 * the given paths into an ordered batch, and LocalOpener opens each entry as a LocalSource. Begin
 * and Skipped each consume one target name per entry, which keeps the names in step with the
 * sender.
 */
#include "collab/files/folder_transfer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "collab/files/received_name.h"

namespace kx::collab::files {

namespace fs = std::filesystem;

namespace {

class LocalFile final : public TargetFile {
 public:
  LocalFile(platform::UniqueFd fd, fs::path path) : fd_(std::move(fd)), path_(std::move(path)) {}

  // Loops because write may take only part of the bytes; EINTR is retried, and an error or a
  // zero-byte write gives false.
  bool Write(std::span<const std::uint8_t> bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_.Get(), bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
  }
  // The time is set while the descriptor is still open, and an error reported by close counts as
  // unfinished.
  bool Finish(const std::optional<FileTimes>& times) override {
    if (times) ApplyLastWriteTime(fd_.Get(), *times);
    return ::close(fd_.Release()) == 0;
  }
  void Discard() override {
    fd_.Reset();
    ::unlink(path_.c_str());
  }
  std::string Shown() const override { return path_.string(); }

 private:
  platform::UniqueFd fd_;
  fs::path path_;
};

class LocalSource final : public SourceFile {
 public:
  explicit LocalSource(platform::UniqueFd fd) : fd_(std::move(fd)) {}
  // Gives false when end of file comes before the piece is full, so a piece must not ask for more
  // than is left.
  bool Read(std::span<std::uint8_t> piece) override {
    std::size_t got = 0;
    while (got < piece.size()) {
      const ssize_t n = ::read(fd_.Get(), piece.data() + got, piece.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  }
  FileTimes Times() const override { return TimesOfFile(fd_.Get()); }

 private:
  platform::UniqueFd fd_;
};

// Works depth first and sorted by file name, so each folder comes right before its contents. An
// iteration error ends the walk quietly, keeping what was read.
void AddFolderContents(const fs::path& folder, const std::string& sent,
                       const FileTypeFilter& filter, std::vector<SendEntry>& entries) {
  std::error_code error;
  std::vector<fs::directory_entry> children;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    children.push_back(*it);
  }
  std::sort(children.begin(), children.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const fs::directory_entry& child : children) {
    // symlink_status does not follow links, so a link is neither a folder nor a regular file here
    // and is left out.
    const fs::file_status status = child.symlink_status(error);
    // Levels are joined with a backslash: "docs" and "a.txt" give "docs\a.txt".
    const std::string name = sent + "\\" + child.path().filename().string();
    if (fs::is_directory(status)) {
      entries.push_back({child.path(), name, true, false, 0, {}});
      AddFolderContents(child.path(), name, filter, entries);
    } else if (fs::is_regular_file(status) && filter.Allows(name)) {
      const std::uintmax_t size = child.file_size(error);
      entries.push_back(
          {child.path(), name, false, false, error ? -1 : static_cast<std::int64_t>(size), {}});
    }
  }
}

}  // namespace

FolderTarget::FolderTarget(const fs::path& root, FileTypeFilter filter)
    : folder_(root), filter_(std::move(filter)) {}

void FolderTarget::SetTargetNames(std::vector<std::string> names) {
  target_names_.assign(names.begin(), names.end());
}

// Each check sets problem. Only after all of them pass does ReceiptFolder create anything, so a
// refused entry leaves nothing on disk.
bool FolderTarget::Begin(const ReceivedEntry& entry, std::unique_ptr<TargetFile>& file,
                         std::string& problem) {
  std::string name = entry.name;
  // The next target name replaces the sent one for every check below, and it is consumed even if
  // the entry is then refused.
  if (!target_names_.empty()) {
    name = target_names_.front();
    target_names_.pop_front();
  }
  const SplitName split = SplitReceivedName(name);
  if (split.problem != NameProblem::kNone) {
    problem = "name refused (" + std::string(ToString(split.problem)) + ")";
    return false;
  }
  if (entry.top_level && split.levels.size() != 1) {
    problem = "top-level name with folder levels";
    return false;
  }
  if (!entry.is_folder && !filter_.Allows(name)) {
    problem = "file type not allowed";
    return false;
  }
  // Nested entries skip this check; Place accepts them only below a folder of this batch.
  if (entry.top_level && confirmed_ && !confirmed_->contains(split.levels.front())) {
    problem = "not confirmed";
    return false;
  }
  std::optional<ReceiptFolder::Placed> placed =
      folder_.Place(split.levels, entry.top_level, entry.is_folder, problem);
  if (!placed) return false;
  if (!entry.is_folder) file = std::make_unique<LocalFile>(std::move(placed->file), placed->path);
  return true;
}

void FolderTarget::Skipped() {
  if (!target_names_.empty()) target_names_.pop_front();
}

SourceOpener LocalOpener() {
  return [](const SendEntry& entry) -> std::unique_ptr<SourceFile> {
    platform::UniqueFd fd(::open(entry.local_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) return nullptr;
    return std::make_unique<LocalSource>(std::move(fd));
  };
}

std::vector<SendEntry> LocalEntries(const std::vector<fs::path>& paths,
                                    const FileTypeFilter& filter) {
  std::vector<SendEntry> entries;
  for (const fs::path& path : paths) {
    std::error_code error;
    const std::string name = path.filename().string();
    if (fs::is_directory(path, error)) {
      entries.push_back({path, name, true, true, 0, {}});
      AddFolderContents(path, name, filter, entries);
    } else {
      // Anything that is not a folder is listed as a top-level file, with no filter check; a size
      // that cannot be read is -1.
      const std::uintmax_t size = fs::file_size(path, error);
      entries.push_back(
          {path, name, false, true, error ? -1 : static_cast<std::int64_t>(size), {}});
    }
  }
  return entries;
}

}  // namespace kx::collab::files
