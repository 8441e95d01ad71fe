/*
 * Keeps the session's file store as a list of entries over a private temporary folder that is made
 * on first use. AddEntry checks a name, replaces any older entry of that name and creates a
 * uniquely named empty file or folder. The upload side then reports progress, completion or
 * abandonment through UpdateProgress, CompleteEntry and DeleteUpload, all keyed by the local path
 * AddEntry returned. Deletion takes an entry together with every name below it, both from the list
 * and from disk. RemoveFolder drops the list and the folder object together.
 */
#include "collab/files/t_session_file_srv.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "collab/files/received_name.h"
#include "platform/remove_tree.h"

namespace kx::collab::files {

namespace {

// Errors from removing the tree are swallowed, so DeleteEntry still drops the entries from the
// list when the disk removal fails.
void RemoveQuietly(const std::filesystem::path& path) {
  try {
    platform::RemoveTree(path);
  } catch (const std::system_error&) {
    // The folder goes with the session in any case.
  }
}

}  // namespace

TSessionFileSrv::TSessionFileSrv(std::int32_t session_number, std::string session_key, LogLine log)
    : session_number_(session_number), session_key_(std::move(session_key)), log_(std::move(log)) {}

const std::filesystem::path& TSessionFileSrv::StoreFolder() {
  // The prefix carries the session number: session 7 gives "kavalonix-store-7-". A call after
  // RemoveFolder makes a new folder.
  if (!folder_) folder_.emplace("kavalonix-store-" + std::to_string(session_number_) + "-");
  return folder_->Path();
}

std::optional<std::filesystem::path> TSessionFileSrv::AddEntry(
    const std::string& name, const std::string& owner, std::int64_t size, bool is_folder,
    std::int32_t handle, std::string& problem) {
  const SplitName split = SplitReceivedName(name);
  if (split.problem != NameProblem::kNone) {
    problem = std::string("store name refused: ") + std::string(ToString(split.problem));
    return std::nullopt;
  }
  if (name.find(';') != std::string::npos) {
    problem = "store name refused: semicolon";
    return std::nullopt;
  }
  std::string parent;
  std::filesystem::path folder = StoreFolder();
  // For a nested name the parent is the name without its last level, trailing backslash kept:
  // "a\b\c" gives parent "a\b\", and the entry looked up is "a\b", whose local folder receives the
  // new file.
  if (split.levels.size() > 1) {
    parent = name.substr(0, name.size() - split.levels.back().size());
    const TFileDescription* above = Find(parent.substr(0, parent.size() - 1));
    if (!above || !above->is_folder) {
      problem = "store name refused: no such folder";
      return std::nullopt;
    }
    folder = above->local_path;
  }
  // Another owner's running upload blocks the name. A complete entry, or the same owner's running
  // one, is removed with everything below it before the new one is made.
  if (const TFileDescription* old = Find(name)) {
    if (!old->complete && old->owner != owner) {
      problem = "store name in use by a running upload";
      return std::nullopt;
    }
    DeleteEntry(name);
  }
  // mkdtemp and mkstemp replace the six X in place, so local holds the created name afterwards.
  // The descriptor is closed at once because only the empty file and its name are kept.
  std::string local = (folder / "kx_XXXXXX").string();
  if (is_folder) {
    if (!::mkdtemp(local.data())) {
      problem = std::system_category().message(errno);
      return std::nullopt;
    }
  } else {
    const int fd = ::mkstemp(local.data());
    if (fd < 0) {
      problem = std::system_category().message(errno);
      return std::nullopt;
    }
    ::close(fd);
  }
  // A folder is stored complete with size 0 at once; a file starts incomplete with nothing
  // received.
  entries_.push_back(TFileDescription{name, local, owner, is_folder ? 0 : size, 0, is_folder,
                                      handle, is_folder, parent});
  return entries_.back().local_path;
}

void TSessionFileSrv::UpdateProgress(const std::filesystem::path& local, std::int64_t received) {
  for (TFileDescription& e : entries_) {
    // Local names are created unique, so at most one entry matches.
    if (e.local_path == local) e.received = received;
  }
}

void TSessionFileSrv::DeleteUpload(const std::filesystem::path& local) {
  for (const TFileDescription& e : entries_) {
    if (e.local_path == local) return DeleteEntry(e.name);
  }
}

bool TSessionFileSrv::CompleteEntry(const std::filesystem::path& local, std::int64_t size) {
  for (TFileDescription& e : entries_) {
    // The entry is marked complete even when its file has vanished. The error_code overload makes
    // a failed check count as absent instead of throwing.
    if (e.local_path != local) continue;
    e.size = e.received = size;
    e.complete = true;
    std::error_code error;
    return std::filesystem::exists(e.local_path, error);
  }
  return false;
}

std::optional<std::filesystem::path> TSessionFileSrv::CompletedPath(const std::string& name) const {
  const TFileDescription* e = Find(name);
  // Entries still being uploaded give nothing, so no caller gets the path of a half-written file.
  if (!e || !e->complete) return std::nullopt;
  return e->local_path;
}

const TFileDescription* TSessionFileSrv::Find(const std::string& name) const {
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&name](const TFileDescription& e) { return e.name == name; });
  return it == entries_.end() ? nullptr : &*it;
}

void TSessionFileSrv::DeleteEntry(const std::string& name) {
  const TFileDescription* e = Find(name);
  if (!e) return;
  RemoveQuietly(e->local_path);
  // The trailing backslash limits removal to true descendants: deleting "a" removes "a\b" but not
  // "ab".
  const std::string below = name + "\\";
  std::erase_if(entries_, [&](const TFileDescription& d) {
    return d.name == name || d.name.starts_with(below);
  });
  log_("File store entry deleted");
}

std::string TSessionFileSrv::TopMostStored(const std::string& name) const {
  std::string top = name;
  // Prefixes are tried from the shortest, so the shallowest stored one wins: for "a\b\c" with "a"
  // stored the result is "a".
  for (std::size_t at = name.find('\\'); at != std::string::npos; at = name.find('\\', at + 1)) {
    if (Find(name.substr(0, at))) return name.substr(0, at);
  }
  return top;
}

std::vector<ListingEntry> TSessionFileSrv::ListingEntries() const {
  std::vector<ListingEntry> listing;
  listing.reserve(entries_.size());
  for (const TFileDescription& e : entries_) {
    listing.push_back({e.name, e.size, e.owner, e.received, e.complete, e.handle, e.is_folder,
                       e.parent});
  }
  return listing;
}

std::string TSessionFileSrv::Listing(std::size_t max_bytes) const {
  return WriteListing(ListingEntries(), max_bytes);
}

void TSessionFileSrv::RemoveFolder() {
  // Resetting the optional destroys the PrivateTempDir object; the next StoreFolder call makes a
  // new folder.
  entries_.clear();
  folder_.reset();
}

}  // namespace kx::collab::files
