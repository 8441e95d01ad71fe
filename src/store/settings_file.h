#pragma once
// The store file of one root in its folder, shared safely between processes.
//
// The folder holds "settings.txt" (settings_file_format.h) and "settings.lock". Writers never
// change the store file in place: under an exclusive flock on the lock file they read the
// current file, apply their change, write the result to a new file in the same folder (mode
// 0600, flushed with fsync) and rename it over the store file. A reader therefore always sees a
// whole file, old or new, and two writers never lose each other's changes. Readers take a
// shared lock when the lock file exists; they create nothing, so reading a store that was never
// written leaves the disk untouched.
//
// Files are bounded (kMaxSettingsFileSize) and parsed defensively. A damaged file reads as
// empty; before the first write over it, it is kept aside under "settings.txt.damaged-<n>" (the
// first free n from 1 to 100; when all are taken the write fails). A file of a newer format
// version, or one that cannot be read at all, is never written over.
//
// The folder and its missing parents are made with mode 0700 on the first write. A writer that
// dies between writing and renaming leaves a "settings.txt.XXXXXX" file behind; it is never
// read.
//
// Every method may be called from any thread; each call opens its own descriptors, so the file
// locks also order calls of one process.

#include <filesystem>
#include <functional>
#include <string_view>

#include "store/settings_tree.h"

namespace kx::store {

class SettingsFile {
 public:
  static constexpr std::string_view kStoreFileName = "settings.txt";
  static constexpr std::string_view kLockFileName = "settings.lock";
  static constexpr std::string_view kKeptAsideInfix = ".damaged-";
  static constexpr int kMaxKeptAside = 100;

  // writable false: Update always fails and nothing is ever created in folder.
  SettingsFile(std::filesystem::path folder, bool writable);

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path StorePath() const;

  // The keys and values stored now. A missing, unreadable, damaged or newer file reads as empty.
  SettingsTree Read() const;

  // Applies change to the stored keys and values and stores the result. change returns false to
  // leave everything as it is. Returns true when the changed contents were stored; false when
  // change declined, the store is read-only, the file cannot be read or is of a newer format,
  // the result would exceed kMaxSettingsFileSize, or the disk refused.
  bool Update(const std::function<bool(SettingsTree& tree)>& change);

 private:
  std::filesystem::path folder_;
  bool writable_;
};

}  // namespace kx::store
