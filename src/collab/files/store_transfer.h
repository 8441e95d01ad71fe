#pragma once
// The store's side of its workers' transfers: the receive target that puts uploads into the
// store (enciphered) and the opener that reads stored files back (deciphered), plus the batch
// a download request makes.
//
// Uploads must pass the store's own file type filter too, whatever the uploader checked.
// Main thread only; the store must outlive these objects.

#include <string>
#include <vector>

#include "collab/files/file_sender.h"
#include "collab/files/file_type_filter.h"
#include "collab/files/receive_target.h"
#include "collab/files/t_session_file_srv.h"

namespace kx::collab::files {

class StoreTarget final : public ReceiveTarget {
 public:
  StoreTarget(TSessionFileSrv& store, std::string owner, std::int32_t handle,
              FileTypeFilter filter);

  void StartBatch() override {}
  bool Begin(const ReceivedEntry& entry, std::unique_ptr<TargetFile>& file,
             std::string& problem) override;
  void AbortedIn(std::string_view name) override;
  void DeleteRequested(std::string_view name) override;

 private:
  TSessionFileSrv& store_;
  std::string owner_;
  std::int32_t handle_;
  FileTypeFilter filter_;
};

// Opens a stored file for sending, deciphering as it reads.
SourceOpener StoreOpener(const TSessionFileSrv& store);

// The batch for a download request: the requested store names in request order. A name below
// an earlier requested folder goes as that folder's content; a name that is not complete in the
// store goes as a skip, so the requester's target names stay in step.
std::vector<SendEntry> StoreDownloadEntries(const TSessionFileSrv& store,
                                            const std::vector<std::string>& names);

}  // namespace kx::collab::files
