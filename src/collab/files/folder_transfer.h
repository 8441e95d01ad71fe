#pragma once
// A client's side of its worker's transfers: the receive target that writes into a folder of
// this computer (through ReceiptFolder, so a received name never leaves it), the opener that
// reads local files, and the batch a list of local paths makes.
//
// The folder target takes an entry only when it passes this side's own file type filter and,
// when a confirmed list is set, when its top level is one the user confirmed; nested entries
// must lie in a folder of the same batch. With target names set (a download from a store), each
// entry of the batch takes the next name in place of the one sent, a skipped entry included.
// Main thread only.

#include <deque>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "collab/files/file_sender.h"
#include "collab/files/file_type_filter.h"
#include "collab/files/receipt_folder.h"
#include "collab/files/receive_target.h"

namespace kx::collab::files {

class FolderTarget final : public ReceiveTarget {
 public:
  // root must exist; see ReceiptFolder.
  FolderTarget(const std::filesystem::path& root, FileTypeFilter filter);

  // The top-level names the user confirmed; unset takes any (a download the user started).
  void ExpectConfirmed(std::optional<std::set<std::string>> names) {
    confirmed_ = std::move(names);
  }
  void SetTargetNames(std::vector<std::string> names);

  void StartBatch() override { folder_.StartBatch(); }
  bool Begin(const ReceivedEntry& entry, std::unique_ptr<TargetFile>& file,
             std::string& problem) override;
  void Skipped() override;

 private:
  ReceiptFolder folder_;
  FileTypeFilter filter_;
  std::optional<std::set<std::string>> confirmed_;
  std::deque<std::string> target_names_;
};

// Opens local files for sending.
SourceOpener LocalOpener();

// The entries for local paths: a file as itself, a folder with everything below it in name
// order, each nested file only when it passes the filter. Links inside folders are left out,
// never followed. Sent names are relative to each path's own folder, with "\" between levels.
std::vector<SendEntry> LocalEntries(const std::vector<std::filesystem::path>& paths,
                                    const FileTypeFilter& filter);

}  // namespace kx::collab::files
