#include "store/settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "foundation/int_text.h"
#include "platform/unique_fd.h"
#include "store/settings_file_format.h"

namespace kx::store {
namespace {

namespace fs = std::filesystem;
using platform::UniqueFd;

bool LockFd(int fd, int operation) {
  while (::flock(fd, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// The parsed store file; nothing when it exists but cannot be read (no permission, not a
// regular file, read error). A missing file is an empty store.
std::optional<ParsedSettingsFile> LoadFile(const fs::path& path) {
  // O_NONBLOCK: a FIFO planted under the store's name must not block the open.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.Valid()) {
    if (errno == ENOENT) return ParsedSettingsFile{};
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  // Read at most one byte past the bound: the file may grow after fstat, and a file past the
  // bound is damaged whatever its contents (ParseSettingsFile says so).
  const std::size_t limit = kMaxSettingsFileSize + 1;
  std::string bytes(
      std::min(static_cast<std::uintmax_t>(info.st_size) + 1, static_cast<std::uintmax_t>(limit)),
      '\0');
  std::size_t used = 0;
  while (used < limit) {
    if (used == bytes.size()) bytes.resize(std::min(bytes.size() * 2, limit));
    const ssize_t got = ::read(fd.Get(), bytes.data() + used, bytes.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  bytes.resize(used);
  return ParseSettingsFile(bytes);
}

bool IsFolder(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes folder and its missing parents with mode 0700; true when folder is a folder afterwards.
bool EnsureFolder(const fs::path& folder) {
  fs::path partial;
  for (const auto& part : folder) {
    partial /= part;
    // A failure other than EEXIST may still leave an existing folder (a read-only parent).
    if (::mkdir(partial.c_str(), 0700) != 0 && !IsFolder(partial)) return false;
  }
  return IsFolder(folder);
}

// Gives the damaged store file a second name of its own, so that replacing the store keeps it.
// link() never replaces an existing name, so an earlier kept file is never lost.
bool KeepAside(const fs::path& store) {
  for (int n = 1; n <= SettingsFile::kMaxKeptAside; ++n) {
    const fs::path aside =
        store.string() + std::string(SettingsFile::kKeptAsideInfix) + foundation::IntToStr(n);
    if (::link(store.c_str(), aside.c_str()) == 0) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

// Writes text to a new file beside store and renames it over store.
bool ReplaceFile(const fs::path& store, std::string_view text) {
  std::string temp = store.string() + ".XXXXXX";
  UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd.Valid()) return false;
  const bool written = ::fchmod(fd.Get(), 0600) == 0 && WriteAll(fd.Get(), text) &&
                       ::fsync(fd.Get()) == 0 && ::close(fd.Release()) == 0;
  if (!written || ::rename(temp.c_str(), store.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder; a failure here loses nothing written.
  UniqueFd folder(::open(store.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Valid()) ::fsync(folder.Get());
  return true;
}

}  // namespace

SettingsFile::SettingsFile(fs::path folder, bool writable)
    : folder_(std::move(folder)), writable_(writable) {}

fs::path SettingsFile::StorePath() const { return folder_ / kStoreFileName; }

SettingsTree SettingsFile::Read() const {
  // Without a lock file no writer has run yet, or the folder is not ours to write (the machine
  // store): the read goes ahead unlocked, which renames keep safe.
  UniqueFd lock(::open((folder_ / kLockFileName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (lock.Valid() && !LockFd(lock.Get(), LOCK_SH)) return {};
  auto loaded = LoadFile(StorePath());
  if (!loaded || loaded->status != SettingsFileStatus::kOk) return {};
  return std::move(loaded->tree);
}

bool SettingsFile::Update(const std::function<bool(SettingsTree& tree)>& change) {
  if (!writable_ || !EnsureFolder(folder_)) return false;
  UniqueFd lock(
      ::open((folder_ / kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock.Valid() || !LockFd(lock.Get(), LOCK_EX)) return false;

  auto loaded = LoadFile(StorePath());
  if (!loaded || loaded->status == SettingsFileStatus::kNewerFormat) return false;
  if (!change(loaded->tree)) return false;
  const std::string text = FormatSettingsFile(loaded->tree);
  if (text.size() > kMaxSettingsFileSize) return false;
  if (loaded->status == SettingsFileStatus::kDamaged && !KeepAside(StorePath())) return false;
  return ReplaceFile(StorePath(), text);
}

}  // namespace kx::store
