#pragma once
// The folder received files and folders are written into, with every step taken relative to
// the descriptor of the folder above it (openat, mkdirat with O_NOFOLLOW): a symbolic link in
// the way is never followed, so nothing lands outside the folder, and no link is ever created.
//
// Entries come in batches. A top-level entry whose name exists already gets a new name
// ("report (2).txt", "docs (2)"); nothing that was there before is overwritten or written
// into. A nested entry must lie below a top-level folder of the same batch, whose new name it
// follows; a nested file whose name exists in that folder gets a new name as well. Files are
// created 0600 and folders 0700.
//
// Main thread only; the folder must outlive the object.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace kx::collab::files {

class ReceiptFolder {
 public:
  // Opens root, which must be a folder and not a link. Throws std::system_error otherwise.
  explicit ReceiptFolder(const std::filesystem::path& root);

  const std::filesystem::path& Root() const { return root_; }

  // Forgets the top-level folders of the last batch.
  void StartBatch();

  struct Placed {
    platform::UniqueFd file;  // open for writing; none for a folder
    std::filesystem::path path;
  };
  // Creates the entry named by levels (from SplitReceivedName). Nothing, with the reason in
  // problem, when it cannot be placed.
  std::optional<Placed> Place(const std::vector<std::string>& levels, bool top_level,
                              bool is_folder, std::string& problem);

 private:
  platform::UniqueFd OpenFolder(int parent, const std::string& name, bool create,
                                std::string& problem) const;
  std::optional<Placed> CreateFresh(int parent, const std::filesystem::path& parent_path,
                                    const std::string& name, bool is_folder,
                                    std::string& problem) const;

  std::filesystem::path root_;
  platform::UniqueFd root_fd_;
  std::map<std::string, std::string> batch_folders_;  // sent top-level name -> name here
};

// "name (n).ext" for n > 1; the name itself for n == 1.
std::string NumberedName(const std::string& name, int n);

}  // namespace kx::collab::files
