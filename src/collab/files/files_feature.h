#pragma once
// The consultant's file transfer in a session: the session file store with its worker for the
// peer (the store channel, owner "Kunde"), the direct transfer worker (the transfer channel), the
// confirmation records and the listing in every answer.
//
// Direct transfers, both ways, need a confirmation:
//   - OfferFiles sends the peer a confirmation request for local paths; the peer's answer counts
//     only against that open offer and only for lines of it (OutstandingOffer), and then the
//     accepted paths go on the transfer channel.
//   - A request from the peer goes to Settings::confirm_arrival; the lines it accepts go back as
//     the answer, and only those top-level names are then taken on the transfer channel, into
//     the session's incoming folder, each passing this side's filter.
// The store lives as long as the session: BeginSession makes a fresh one, and the session's
// closing (however it ended) removes it with its folder. The incoming folder is private to this
// program (0700) and stays until the next session, so what arrived can still be taken out.
//
// Main thread only; the feature must outlive every session it is registered with.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collab/files/data_worker.h"
#include "collab/files/file_type_filter.h"
#include "collab/files/folder_transfer.h"
#include "collab/files/listing_entry.h"
#include "collab/files/outstanding_offer.h"
#include "collab/files/store_transfer.h"
#include "collab/files/t_session_file_srv.h"
#include "platform/private_temp_dir.h"
#include "session/sitzung/session_feature.h"

namespace kx::collab::files {

class FilesFeature final : public session::sitzung::SessionFeature,
                           private session::connection::FileFunctions,
                           private session::connection::FileListingSource {
 public:
  struct Settings {
    std::string own_filter;  // `ftdf`, UTF-8
    // Answers a peer's request: the lines ("F:" or "D:" and a path) the user accepts.
    std::function<std::vector<std::string>(const std::vector<std::string>& lines)>
        confirm_arrival;
    std::function<void(std::string_view line)> log;
    std::function<void(const std::string& text)> message;
  };

  explicit FilesFeature(Settings settings);
  ~FilesFeature() override;

  // A new session: a fresh store for its number and key. Called before the session is made.
  void BeginSession(std::int32_t session_number, const std::string& session_key);

  void OnSessionEvent(session::sitzung::SessionEvent event) override;
  void GiveRecordHandlers(session::connection::SessionFunctions& functions) override;

  // Asks the peer to take these local files and folders; blocked types are left out with a
  // message. False when nothing is left to offer or a direct transfer is running.
  bool OfferFiles(const std::vector<std::filesystem::path>& paths);

  TSessionFileSrv* Store() { return store_.get(); }
  const std::vector<ListingEntry>& PeerListing() const { return peer_listing_; }
  // Where files from the peer arrive; empty before the first session.
  std::filesystem::path IncomingFolder() const;
  // The top-level paths of each completed direct batch from the peer.
  const std::vector<std::vector<std::string>>& Delivered() const { return delivered_; }
  bool DirectBusy() const { return direct_ && direct_->Busy(); }
  // The direct transfer's worker; none between sessions.
  const DataWorker* Direct() const { return direct_.get(); }

 private:
  // FileFunctions
  void TextRecord(session::connection::MsgKind kind, std::span<const std::uint8_t> text) override;
  std::vector<std::uint8_t> TransferAnswer(std::span<const std::uint8_t> data,
                                           std::size_t budget) override;
  std::vector<std::uint8_t> StoreAnswer(std::span<const std::uint8_t> data,
                                        std::size_t budget) override;
  void ListingReceived(std::span<const std::uint8_t> listing) override;
  // FileListingSource
  std::optional<std::vector<std::uint8_t>> OwnListing() override;
  void AppendFileRecords(session::connection::CycleAppender& answer) override;

  void ConfirmArrival(const std::string& text);
  void StartAccepted(const std::vector<std::string>& lines);
  void Queue(session::connection::MsgKind kind, const std::string& utf8);
  void EndSession();
  WorkerHooks Hooks(SourceOpener open, bool direct);
  void Log(std::string_view line) const;

  Settings settings_;
  FileTypeFilter own_filter_;
  FileTypeFilter peer_filter_;
  OutstandingOffer offer_;
  std::unique_ptr<TSessionFileSrv> store_;
  std::unique_ptr<StoreTarget> store_target_;
  std::unique_ptr<DataWorker> peer_store_worker_;
  std::optional<platform::PrivateTempDir> incoming_;
  std::unique_ptr<FolderTarget> direct_target_;
  std::unique_ptr<DataWorker> direct_;
  std::vector<ListingEntry> peer_listing_;
  std::string last_peer_listing_;
  std::vector<std::pair<session::connection::MsgKind, std::vector<std::uint8_t>>> outgoing_;
  std::vector<std::vector<std::string>> delivered_;
};

}  // namespace kx::collab::files
