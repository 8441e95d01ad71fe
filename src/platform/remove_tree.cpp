/*
 * Deletes a tree depth-first. Each folder's names are read in full first. Each entry is then
 * examined with fstatat relative to its parent's descriptor. Folders are opened with O_NOFOLLOW
 * and emptied recursively before unlinkat removes them, and anything else is unlinked directly.
 * Any failing call throws with the entry's path.
 */
#include "platform/remove_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/unique_fd.h"

namespace kx::platform {
namespace {

namespace fs = std::filesystem;

// O_NOFOLLOW makes opening a link fail with ELOOP instead of entering its target, and O_DIRECTORY
// makes a non-folder fail with ENOTDIR.
constexpr int kOpenDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

[[noreturn]] void Fail(const char* call, const fs::path& path) {
  throw std::system_error(errno, std::system_category(),
                          std::string("removing ") + path.string() + ": " + call);
}

// The names in a folder, read completely before anything in it is removed.
std::vector<std::string> ListNames(int dir_fd, const fs::path& where) {
  // fdopendir owns the descriptor it is given, so it gets a duplicate.
  UniqueFd dup(fcntl(dir_fd, F_DUPFD_CLOEXEC, 0));
  if (!dup.Valid()) Fail("fcntl(F_DUPFD_CLOEXEC)", where);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(fdopendir(dup.Get()), closedir);
  if (!dir) Fail("fdopendir", where);
  dup.Release();  // now owned by dir

  std::vector<std::string> names;
  // readdir returns null both at the end and on error, so errno is cleared before each call and
  // only a changed errno marks an error.
  errno = 0;
  while (const dirent* entry = readdir(dir.get())) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
    errno = 0;
  }
  if (errno != 0) Fail("readdir", where);
  return names;
}

void RemoveContents(int dir_fd, const fs::path& where) {
  for (const std::string& name : ListNames(dir_fd, where)) {
    const fs::path entry_path = where / name;
    struct stat status {};
    if (fstatat(dir_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      Fail("fstatat", entry_path);
    }
    int unlink_flags = 0;
    // unlinkat with AT_REMOVEDIR fails on a folder that still has entries, so the folder is
    // emptied through its own descriptor first.
    if (S_ISDIR(status.st_mode)) {
      const UniqueFd sub(openat(dir_fd, name.c_str(), kOpenDirFlags));
      if (!sub.Valid()) Fail("openat", entry_path);
      RemoveContents(sub.Get(), entry_path);
      unlink_flags = AT_REMOVEDIR;
    }
    if (unlinkat(dir_fd, name.c_str(), unlink_flags) != 0) Fail("unlinkat", entry_path);
  }
}

}  // namespace

void RemoveTree(const fs::path& path) {
  UniqueFd dir(open(path.c_str(), kOpenDirFlags));
  if (!dir.Valid()) {
    if (errno == ENOENT) return;
    if (errno != ENOTDIR && errno != ELOOP) Fail("open", path);
    // Not a folder, or a link: remove the entry itself.
    if (unlink(path.c_str()) != 0 && errno != ENOENT) Fail("unlink", path);
    return;
  }
  RemoveContents(dir.Get(), path);
  dir.Reset();
  if (rmdir(path.c_str()) != 0) Fail("rmdir", path);
}

}  // namespace kx::platform
