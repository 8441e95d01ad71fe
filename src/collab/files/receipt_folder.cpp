/*
 * Places received entries under one root, working only through descriptors. Place puts a top-level
 * entry in the root under a free name through CreateFresh and records the name it got. A nested
 * entry is looked up by its first level in that record. Its folder levels are then opened or made
 * one by one with OpenFolder, and a file is created fresh in the last one. StartBatch clears the
 * record.
 */
#include "collab/files/receipt_folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace kx::collab::files {

namespace {

constexpr int kMaxNumberedNames = 1000;

std::string ErrnoText(const char* call, const std::string& name) {
  return std::string(call) + " " + name + ": " + std::strerror(errno);
}

}  // namespace

std::string NumberedName(const std::string& name, int n) {
  // Splits at the last dot unless there is none or it starts the name: "report.txt" with 2 gives
  // "report (2).txt", and ".bashrc" with 2 gives ".bashrc (2)".
  if (n <= 1) return name;
  const std::size_t dot = name.rfind('.');
  const std::size_t split = dot == std::string::npos || dot == 0 ? name.size() : dot;
  return name.substr(0, split) + " (" + std::to_string(n) + ")" + name.substr(split);
}

ReceiptFolder::ReceiptFolder(const std::filesystem::path& root)
    : root_(root),
      root_fd_(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {
  if (!root_fd_.Valid()) {
    throw std::system_error(errno, std::generic_category(), "open " + root.string());
  }
}

void ReceiptFolder::StartBatch() { batch_folders_.clear(); }

platform::UniqueFd ReceiptFolder::OpenFolder(int parent, const std::string& name, bool create,
                                             std::string& problem) const {
  // An existing entry is accepted here; the openat below refuses it unless it is a real folder.
  if (create && ::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) {
    problem = ErrnoText("mkdirat", name);
    return {};
  }
  // A link here fails with ELOOP or ENOTDIR rather than being followed.
  platform::UniqueFd fd(
      ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.Valid()) problem = ErrnoText("openat", name);
  return fd;
}

std::optional<ReceiptFolder::Placed> ReceiptFolder::CreateFresh(
    int parent, const std::filesystem::path& parent_path, const std::string& name,
    bool is_folder, std::string& problem) const {
  // Tries the name, then "name (2)" and so on up to kMaxNumberedNames. O_EXCL and mkdirat never
  // take an existing name, a link included, so only EEXIST moves on and any other error stops.
  for (int n = 1; n <= kMaxNumberedNames; ++n) {
    const std::string candidate = NumberedName(name, n);
    if (is_folder) {
      if (::mkdirat(parent, candidate.c_str(), 0700) == 0) {
        return Placed{{}, parent_path / candidate};
      }
    } else {
      platform::UniqueFd fd(::openat(parent, candidate.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (fd.Valid()) return Placed{std::move(fd), parent_path / candidate};
    }
    if (errno != EEXIST) {
      problem = ErrnoText(is_folder ? "mkdirat" : "openat", candidate);
      return std::nullopt;
    }
  }
  problem = "no free name for " + name;
  return std::nullopt;
}

std::optional<ReceiptFolder::Placed> ReceiptFolder::Place(const std::vector<std::string>& levels,
                                                          bool top_level, bool is_folder,
                                                          std::string& problem) {
  if (levels.empty()) {
    problem = "no name";
    return std::nullopt;
  }
  if (top_level) {
    std::optional<Placed> placed = CreateFresh(root_fd_.Get(), root_, levels.front(), is_folder,
                                               problem);
    // Later nested entries of this batch refer to the folder by the name it was sent under.
    if (placed && is_folder) batch_folders_[levels.front()] = placed->path.filename().string();
    return placed;
  }
  const auto top = batch_folders_.find(levels.front());
  // A nested name needs at least two levels and a first level placed in this batch. With "docs"
  // placed as "docs (2)", "docs\sub\a.txt" goes to "docs (2)/sub/a.txt".
  if (levels.size() < 2 || top == batch_folders_.end()) {
    problem = "not inside a folder of this batch: " + levels.front();
    return std::nullopt;
  }
  std::filesystem::path path = root_ / top->second;
  platform::UniqueFd folder = OpenFolder(root_fd_.Get(), top->second, false, problem);
  // Middle levels are opened or made, each descriptor replacing the one above; a failure stops the
  // loop with problem set.
  for (std::size_t i = 1; folder.Valid() && i + 1 < levels.size(); ++i) {
    folder = OpenFolder(folder.Get(), levels[i], true, problem);
    path /= levels[i];
  }
  if (!folder.Valid()) return std::nullopt;
  // A nested folder that already exists is used as it is, not renamed; only files get a fresh
  // name.
  if (is_folder) {
    platform::UniqueFd made = OpenFolder(folder.Get(), levels.back(), true, problem);
    if (!made.Valid()) return std::nullopt;
    return Placed{{}, path / levels.back()};
  }
  return CreateFresh(folder.Get(), path, levels.back(), false, problem);
}

}  // namespace kx::collab::files
