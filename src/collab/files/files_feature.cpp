/*
 * Connects the session's file records to two workers: one serves the session store to the peer
 * through StoreTarget, and one writes direct transfers into the incoming folder through
 * FolderTarget. TextRecord routes text records by kind: confirmations, offer answers, store
 * deletes, store downloads and the peer's filter. TransferAnswer and StoreAnswer hand each
 * channel's data to its worker within the answer's budget. Outgoing records wait in outgoing_
 * until AppendFileRecords adds them to the next answer. BeginSession must come before any record.
 */
#include "collab/files/files_feature.h"

#include "foundation/win1252.h"

namespace kx::collab::files {

namespace {

using session::connection::MsgKind;

// The listing must fit its record beside the screen and the other records of an answer.
constexpr std::size_t kMaxListingBytes = 16000;
constexpr std::string_view kStoreOwnerPeer = "Kunde";

// Record texts arrive in Windows-1252 and are handled as UTF-8 here; WireBytes converts them back.
std::string TextOf(std::span<const std::uint8_t> bytes) {
  return foundation::Win1252ToUtf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

std::vector<std::uint8_t> WireBytes(const std::string& utf8) {
  const std::string wire = foundation::Utf8ToWin1252(utf8);
  return {wire.begin(), wire.end()};
}

// "F:/home/u/a.txt" -> the path after the two-character prefix.
std::filesystem::path LinePath(const std::string& line) {
  // A line of two characters or fewer gives an empty path.
  return line.size() > 2 ? std::filesystem::path(line.substr(2)) : std::filesystem::path();
}

}  // namespace

// own_filter_ reads settings_ after the move, which works because settings_ is declared and so
// built first.
FilesFeature::FilesFeature(Settings settings)
    : settings_(std::move(settings)),
      own_filter_(settings_.own_filter),
      offer_([this](std::string_view line) { Log(line); }) {}

FilesFeature::~FilesFeature() { EndSession(); }

void FilesFeature::Log(std::string_view line) const {
  if (settings_.log) settings_.log(line);
}

WorkerHooks FilesFeature::Hooks(SourceOpener open, bool direct) {
  return {std::move(open),
          [this](std::string_view line) { Log(line); },
          [this](const std::string& text) {
            if (settings_.message) settings_.message(text);
          },
          [this, direct](const std::vector<std::string>& delivered) {
            // Only direct batches are recorded. Emptying the expected names after each one means a
            // further direct batch needs a new confirmation.
            if (!direct) return;
            delivered_.push_back(delivered);
            // A confirmation holds for one batch.
            direct_target_->ExpectConfirmed(std::set<std::string>{});
          },
          // The platform clipboard is not connected yet: a received clipboard text is dropped.
          {}};
}

void FilesFeature::BeginSession(std::int32_t session_number, const std::string& session_key) {
  // The previous session's store and workers go first, so two sessions never share them.
  EndSession();
  store_ = std::make_unique<TSessionFileSrv>(session_number, session_key,
                                             [this](std::string_view line) { Log(line); });
  store_target_ =
      std::make_unique<StoreTarget>(*store_, std::string(kStoreOwnerPeer), 0, own_filter_);
  peer_store_worker_ =
      std::make_unique<DataWorker>(*store_target_, Hooks(StoreOpener(*store_), false));
  // Emplacing drops the previous session's incoming folder object before the new one is made.
  incoming_.emplace("kavalonix-incoming-");
  direct_target_ = std::make_unique<FolderTarget>(incoming_->Path(), own_filter_);
  // Nothing arrives on the transfer channel before the user confirmed it.
  direct_target_->ExpectConfirmed(std::set<std::string>{});
  direct_ = std::make_unique<DataWorker>(*direct_target_, Hooks(LocalOpener(), true));
  delivered_.clear();
}

void FilesFeature::EndSession() {
  // The workers go before what they write into.
  direct_.reset();
  peer_store_worker_.reset();
  store_target_.reset();
  if (store_) store_->RemoveFolder();
  store_.reset();
  outgoing_.clear();
  peer_listing_.clear();
  last_peer_listing_.clear();
  // The incoming folder and its target are kept, so what arrived stays reachable; the peer's
  // filter falls back to allowing everything.
  peer_filter_ = FileTypeFilter();
}

std::filesystem::path FilesFeature::IncomingFolder() const {
  return incoming_ ? incoming_->Path() : std::filesystem::path();
}

void FilesFeature::OnSessionEvent(session::sitzung::SessionEvent event) {
  using session::sitzung::SessionEvent;
  // A cancel reaches only the direct worker; the store worker goes on.
  if (event == SessionEvent::kTransferCancelled && direct_) direct_->Cancel();
  if (event == SessionEvent::kSessionClosed) EndSession();
}

void FilesFeature::GiveRecordHandlers(session::connection::SessionFunctions& functions) {
  functions.files = this;
  functions.file_listing = this;
}

bool FilesFeature::OfferFiles(const std::vector<std::filesystem::path>& paths) {
  // No session, or a running direct transfer, refuses the offer before any filter is checked.
  if (!direct_ || direct_->Busy()) return false;
  std::vector<std::string> lines;
  std::size_t blocked = 0;
  for (const std::filesystem::path& path : paths) {
    std::error_code error;
    const bool folder = std::filesystem::is_directory(path, error);
    // Folders pass unchecked; a file must pass both this side's filter and the last filter the
    // peer sent.
    if (!folder && (!own_filter_.Allows(path.string()) || !peer_filter_.Allows(path.string()))) {
      ++blocked;
      continue;
    }
    lines.push_back((folder ? "D:" : "F:") + path.string());
  }
  if (blocked > 0 && settings_.message) {
    // The text tells apart a selection that was blocked entirely from one that was blocked only in
    // part.
    settings_.message(lines.empty()
                          ? "Dateien dieses Typs dürfen nicht übertragen werden."
                          : "Einige der ausgewählten Dateien dürfen aufgrund ihres Typs nicht "
                            "übertragen werden.");
  }
  if (lines.empty()) return false;
  // The request goes out with the next answer, and offer_ keeps the lines so that only an answer
  // to these lines is accepted.
  Queue(MsgKind::kFileConfirm, JoinEntryLines(lines));
  offer_.Offer(std::move(lines));
  return true;
}

void FilesFeature::TextRecord(MsgKind kind, std::span<const std::uint8_t> data) {
  // Between sessions every text record is dropped.
  if (!store_) return;
  const std::string text = TextOf(data);
  switch (kind) {
    case MsgKind::kFileConfirm:
      ConfirmArrival(text);
      break;
    case MsgKind::kFileSenderA:
      if (const auto accepted = offer_.TakeAnswer(text)) StartAccepted(*accepted);
      break;
    case MsgKind::kFileSenderC:
      // This side never asks in the pair form, so no pair answer can be due.
      Log("File answer without an open offer ignored");
      break;
    case MsgKind::kFileConfirmB:
      Log("File pair request refused");
      Queue(MsgKind::kFileSenderC, "");
      break;
    case MsgKind::kFileServerCommand:
      store_target_->DeleteRequested(text);
      break;
    case MsgKind::kFileSenderB:
      // A download request that arrives while a store batch is still sending is ignored instead of
      // restarting it.
      if (!peer_store_worker_->Sender().Active()) {
        peer_store_worker_->Sender().Start(StoreDownloadEntries(*store_, EntryLines(text)));
      }
      break;
    case MsgKind::kFileTypeFilter:
      peer_filter_ = FileTypeFilter(text);
      break;
    default:
      break;
  }
}

void FilesFeature::ConfirmArrival(const std::string& text) {
  std::vector<std::string> accepted;
  // When busy or without a callback nothing is accepted: the peer still gets an empty answer, and
  // the expected names are cleared, so nothing is taken.
  if (!direct_->Busy() && settings_.confirm_arrival) {
    const std::vector<std::string> asked = EntryLines(text);
    for (std::string& line : settings_.confirm_arrival(asked)) {
      // Only what was asked for, and only files this side's filter allows.
      const bool asked_for = std::find(asked.begin(), asked.end(), line) != asked.end();
      const bool folder = line.starts_with("D:");
      const bool well_formed = (folder || line.starts_with("F:")) && line.size() > 2;
      // Folder lines skip the filter; for "F:" lines the filter looks only at the part after the
      // last separator.
      if (asked_for && well_formed && (folder || own_filter_.Allows(line))) {
        accepted.push_back(std::move(line));
      }
    }
  }
  std::set<std::string> names;
  for (const std::string& line : accepted) {
    // "F:/home/u/a.txt" expects a top-level entry named "a.txt".
    names.insert(std::string(LastComponent(std::string_view(line).substr(2))));
  }
  direct_target_->ExpectConfirmed(std::move(names));
  Queue(MsgKind::kFileSenderA, JoinEntryLines(accepted));
}

void FilesFeature::StartAccepted(const std::vector<std::string>& lines) {
  std::vector<std::filesystem::path> paths;
  for (const std::string& line : lines) paths.push_back(LinePath(line));
  // An answer with no lines starts no batch.
  if (!paths.empty()) direct_->Sender().Start(LocalEntries(paths, own_filter_));
}

std::vector<std::uint8_t> FilesFeature::TransferAnswer(std::span<const std::uint8_t> data,
                                                       std::size_t budget) {
  if (!direct_) return {};
  return direct_->RunWorker(data, budget);
}

std::vector<std::uint8_t> FilesFeature::StoreAnswer(std::span<const std::uint8_t> data,
                                                    std::size_t budget) {
  if (!peer_store_worker_) return {};
  return peer_store_worker_->RunWorker(data, budget);
}

void FilesFeature::ListingReceived(std::span<const std::uint8_t> listing) {
  std::string text = TextOf(listing);
  // An unchanged listing, which arrives in every answer, is not parsed again.
  if (text == last_peer_listing_) return;
  peer_listing_ = ReadListing(text);
  last_peer_listing_ = std::move(text);
}

std::optional<std::vector<std::uint8_t>> FilesFeature::OwnListing() {
  if (!store_) return std::nullopt;
  return WireBytes(store_->Listing(kMaxListingBytes));
}

void FilesFeature::AppendFileRecords(session::connection::CycleAppender& answer) {
  // Queued records go out in the order they were queued, each one once.
  for (const auto& [kind, data] : outgoing_) answer.AppendRecord(kind, data);
  outgoing_.clear();
}

void FilesFeature::Queue(MsgKind kind, const std::string& utf8) {
  outgoing_.emplace_back(kind, WireBytes(utf8));
}

}  // namespace kx::collab::files
