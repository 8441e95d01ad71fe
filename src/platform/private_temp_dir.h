#pragma once
// A private temporary folder that is deleted with its contents when the owner is done with it.
//
// The folder is made with mkdtemp(3), so its name is unpredictable and its mode is 0700: other
// users can neither list it nor plant entries in it. Deletion goes through RemoveTree
// (remove_tree.h), which never follows a symbolic link, so a link left inside pointing at a file
// or folder elsewhere is removed as a link and its target survives.
//
// The object is movable but not copyable; exactly one object owns a folder. It is not
// thread-safe.

#include <filesystem>
#include <string_view>

namespace kx::platform {

class PrivateTempDir {
 public:
  // Creates <base>/<prefix>XXXXXX, where base is $TMPDIR when set and not empty, else /tmp.
  // Throws std::invalid_argument when prefix contains '/', and std::system_error when the
  // folder cannot be made (base missing or not writable).
  explicit PrivateTempDir(std::string_view prefix = "kavalonix-");

  // Removes the folder unless Remove() already did; errors are ignored here, since a destructor
  // cannot report them. Call Remove() to learn of them.
  ~PrivateTempDir();

  // The moved-from object owns nothing and removes nothing.
  PrivateTempDir(PrivateTempDir&& other) noexcept;
  PrivateTempDir& operator=(PrivateTempDir&&) = delete;

  // The folder's absolute path; empty once removed.
  const std::filesystem::path& Path() const { return path_; }

  // Removes the folder and everything in it now. Throws std::system_error on failure, in which
  // case the object still owns what is left and the destructor tries again.
  void Remove();

 private:
  std::filesystem::path path_;
};

}  // namespace kx::platform
