#include "session/connection/client_connection.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "foundation/int_text.h"
#include "foundation/text_trim.h"
#include "foundation/wire_code.h"
#include "session/connection/feature_bits.h"
#include "session/connection/record_values.h"
#include "session/versions/program_modules.h"

namespace kx::session::connection {

namespace {

// Phase numbers of the failure text when no record is being handled (nothing before the
// deciphering, 256, can fail).
constexpr int kStepDeciphering = 257;
constexpr int kStepAfterMarkerCheck = 258;
constexpr int kStepAfterWalk = 259;
constexpr int kStepRecordingCheck = 260;
constexpr int kStepVoice = 261;
constexpr int kStepVideoChatListing = 262;
constexpr int kStepQueue = 263;
constexpr int kStepAfterEndMarker = 264;
constexpr int kStepEnciphering = 265;

// What the records of the peer's cycles may leave queued behind the answers. Before the key
// check nothing drains the queue, and a cycle of small records can ask for many larger answers,
// so without a bound a peer could fill the memory without knowing the key.
constexpr std::size_t kMaxQueuedBytes = 1 << 20;

// Records the recording keeps when this side sends them: kind, must-data flag, direction.
std::optional<std::pair<bool, int>> SentRecording(std::uint8_t kind) {
  switch (static_cast<MsgKind>(kind)) {
    case MsgKind::kHello:
    case MsgKind::kVoiceFormat:
      return std::pair{true, 0};
    case MsgKind::kVersionList:
    case MsgKind::kVersionAgreed:
      return std::pair{true, 1};
    case MsgKind::kUserName:
    case MsgKind::kUserNumber:
    case MsgKind::kComputerName:
    case MsgKind::kPermissions:
    case MsgKind::kFileConfirm:
    case MsgKind::kFileSenderA:
    case MsgKind::kFileServerCommand:
    case MsgKind::kVoiceData:
    case MsgKind::kFileSenderB:
    case MsgKind::kConfiguration:
    case MsgKind::kVideoData:
      return std::pair{false, 0};
    default:
      return std::nullopt;
  }
}

}  // namespace

tClientConnection::tClientConnection(ConnectionSettings settings, foundation::SessionCipher& cipher,
                                     versions::VersionsHolder& versions, ConnectionHost& host,
                                     const HostState& state, MediationLink& mediation,
                                     SessionFunctions functions, RecordSink& recorder,
                                     const platform::MonotonicClock& clock)
    : settings_(std::move(settings)),
      cipher_(cipher),
      versions_(versions),
      host_(host),
      state_(state),
      mediation_(mediation),
      functions_(WithEmptyDefaults(functions)),
      shower_(*functions_.screen.shower),
      viewer_(*functions_.screen.viewer),
      recorder_(recorder),
      clock_(clock) {}

int tClientConnection::HandleCycle(std::uint32_t connection_id, std::span<const std::uint8_t> data,
                                   CycleSender& sender) {
  connection_id_ = connection_id;
  answer_.Reset();
  answer_full_ = false;
  const bool first_delivery = !delivered_;
  delivered_ = true;
  if (first_delivery && data.empty()) {
    // The connection was just made: the end marker alone opens the handshake. Any later empty
    // payload is a cycle too short to read, not a new opening.
    version_offer_outstanding_ = true;
    recording_recheck_ = true;
    Send(sender, false);
    return 0;
  }
  bool walked = false;
  std::vector<std::uint8_t> payload;
  voice_burst_.clear();
  try {
    step_ = kStepDeciphering;
    const CycleStatus status = OpenCycle(cipher_, data, plain_, records_);
    if (status != CycleStatus::kFine) return Refuse(status);
    step_ = kStepAfterMarkerCheck;
    const bool ending_before = end_after_answer_;
    bool hello_seen = false;
    const CycleWalk walk = WalkRecords(
        records_, IsEncipheredCycle(data), [this] { return key_checked_; },
        [&](const RecordView& record) {
          step_ = record.kind;
          if (record.kind != static_cast<std::uint8_t>(MsgKind::kVoiceData)) PassVoiceBurst();
          if (record.kind == static_cast<std::uint8_t>(MsgKind::kVersionOffer)) {
            version_offer_outstanding_ = false;
          }
          // One hello per cycle: each asks the mediation server and may show a dialog.
          if (record.kind == static_cast<std::uint8_t>(MsgKind::kHello) &&
              std::exchange(hello_seen, true)) {
            return true;
          }
          Dispatch(record);
          // An end decided by a record of this cycle (a refused hello, a wrong code) ends the
          // walk: nothing behind that record is acted on.
          return ending_before || !end_after_answer_;
        });
    PassVoiceBurst();
    if (!walk.skipped_line.empty()) host_.Log(walk.skipped_line);
    walked = true;
    step_ = kStepAfterWalk;
    if (version_offer_outstanding_) versions_.ResetAll();
    AppendCycleAdditions();
    step_ = kStepQueue;
    AppendQueued();
    step_ = kStepAfterEndMarker;
    const bool encipher = EncipherAnswer(answer_.HoldsRecords(), walk.received_handshake,
                                         key_checked_, answer_.HoldsRecordNeedingKey());
    step_ = kStepEnciphering;
    payload = answer_.Seal(cipher_, encipher);
  } catch (const std::exception& e) {
    if (!walked && version_offer_outstanding_) versions_.ResetAll();
    constexpr int kFailed = foundation::CodeNumber(CycleStatus::kRecordFailed);
    host_.AppendEndText(" (" + foundation::IntToStr(kFailed) + "." + foundation::IntToStr(step_) +
                        ") " + e.what());
    answer_.Reset();
    // An end a handler decided (a refused hello, a wrong code) stands without its answer.
    if (end_after_answer_) {
      end_after_answer_ = false;
      host_.EndSession();
    }
    return kFailed;
  }
  sender.SendCycle(payload);
  host_.CycleAnswered();
  if (end_after_answer_) {
    end_after_answer_ = false;
    host_.EndSession();
  }
  return 0;
}

int tClientConnection::Refuse(CycleStatus status) {
  host_.AppendEndText(" " + foundation::CodeInParentheses(status));
  return foundation::CodeNumber(status);
}

void tClientConnection::Send(CycleSender& sender, bool encipher) {
  const std::vector<std::uint8_t> payload = answer_.Seal(cipher_, encipher);
  sender.SendCycle(payload);
  host_.CycleAnswered();
}

void tClientConnection::PassVoiceBurst() {
  if (voice_burst_.empty()) return;
  functions_.voice->BurstReceived(voice_burst_);
  voice_burst_.clear();
}

void tClientConnection::AppendCycleAdditions() {
  step_ = kStepRecordingCheck;
  if (recording_recheck_) {
    recording_recheck_ = false;
    host_.RecordingRecheck();
  }
  // Nothing of the session's functions goes to a peer whose key was not checked.
  if (!key_checked_) return;
  step_ = kStepVoice;
  if (settings_.audio_configured) functions_.voice_source->AppendCaptured(*this);
  step_ = kStepVideoChatListing;
  if (settings_.video_configured) {
    const std::int64_t now = clock_.MonotonicMs();
    if (!last_video_ms_ || now - *last_video_ms_ > 120) {
      last_video_ms_ = now;
      functions_.video_source->AppendCaptured(*this);
    }
  }
  functions_.chat_source->AppendTypedLines(*this, CurrentChatTerms());
  functions_.configuration_source->AppendChanges(*this);
  functions_.whiteboard_source->AppendPointerRecords(*this);
  functions_.file_listing->AppendFileRecords(*this);
  if (std::optional<std::vector<std::uint8_t>> listing = functions_.file_listing->OwnListing()) {
    Put(MsgKind::kFileServerListing, *listing);
  }
}

void tClientConnection::AppendQueued() {
  if (!key_checked_) return;
  // The check comes before each record, so one record may pass the mark; one that does not fit
  // the packet at all stops the queue, keeping the order.
  if (answer_full_) return;
  while (!queue_.Empty() && answer_.Size() < kQueueStopBytes) {
    const tP2PMessage& message = queue_.Front();
    if (!answer_.Append(message.Kind(), message.Data())) break;
    RecordSent(static_cast<std::uint8_t>(message.Kind()), message.Data());
    queue_.PopFront();
  }
}

void tClientConnection::Put(MsgKind kind, std::span<const std::uint8_t> data,
                            std::optional<Recording> recording) {
  // The table of sent records never lists the kinds that carry their own recording, so a
  // record is recorded once, whether it goes now or from the queue.
  if (recording) Record(data, *recording);
  // Once a record of this answer did not fit, the later ones queue behind it, keeping order.
  if (!answer_full_ && answer_.Append(kind, data)) {
    if (!recording) RecordSent(static_cast<std::uint8_t>(kind), data);
    return;
  }
  answer_full_ = true;
  if (queue_.Bytes() + kRecordHeaderBytes + data.size() > kMaxQueuedBytes) {
    throw MalformedRecord("answer overflow");
  }
  queue_.Push(tP2PMessage(kind, data));
}

void tClientConnection::PutValue(MsgKind kind, std::uint32_t value) { Put(kind, U32Bytes(value)); }

void tClientConnection::PutText(MsgKind kind, std::string_view utf8) { Put(kind, TextBytes(utf8)); }

void tClientConnection::AppendRecord(MsgKind kind, std::span<const std::uint8_t> data) {
  Put(kind, data);
}

void tClientConnection::RecordOwnText(MsgKind kind, std::string_view utf8) {
  Record(TextBytes(utf8), Recording{kind, false, 0});
}

ChatTerms tClientConnection::CurrentChatTerms() const {
  return ChatTerms{versions_.CurrentVersion(versions::kChatModule), settings_.participant_number,
                   peer_display_name_};
}

void tClientConnection::RecordSent(std::uint8_t kind, std::span<const std::uint8_t> data) {
  if (const auto recorded = SentRecording(kind)) {
    Record(data, Recording{static_cast<MsgKind>(kind), recorded->first, recorded->second});
  }
}

void tClientConnection::Record(std::span<const std::uint8_t> data, const Recording& recording) {
  const int role = role_ == ScreenRole::kWatcher ? 0 : 1;
  recorder_.RecordToRecorder(data, recording.must, recording.kind, role, recording.direction);
}

std::size_t tClientConnection::Budget(std::size_t basis) const {
  const std::size_t used = answer_.Size();
  const std::size_t budget = std::max<std::size_t>(1000, basis > used ? basis - used : 0);
  return std::min(budget, answer_.RoomForData());
}

void tClientConnection::Queue(tP2PMessage message) { queue_.Push(std::move(message)); }

std::uint32_t tClientConnection::OwnPermissionWord() const {
  return permissions_.OwnWord(state_.RemoteControlGranted(), state_.WhiteboardAllowsRemoteControl(),
                              state_.CanBlockInput());
}

void tClientConnection::SendPermissions() {
  queue_.Push(tP2PMessage::FromValue(MsgKind::kPermissions, OwnPermissionWord()));
}

void tClientConnection::SendFeatures(std::uint32_t features) {
  settings_.features = features;
  queue_.Push(tP2PMessage::FromValue(MsgKind::kFeatures, features));
}

void tClientConnection::SendRemoteControlRequest(bool on) {
  queue_.Push(tP2PMessage::FromValue(MsgKind::kRemoteControl, on ? 1 : 0));
}

void tClientConnection::SetPeerBlockRequest(bool request) {
  if (permissions_.SetRequestBlock(request)) SendPermissions();
}

void tClientConnection::SubmitSecurityCode(std::string_view typed) {
  // The entry accepts blanks around the code (its OK rule ignores them), so they must not turn
  // a right code into a wrong one.
  const std::int32_t code = foundation::TryStrToInt(foundation::TrimBlanks(typed)).value_or(-1);
  std::vector<std::uint8_t> data = U32Bytes(static_cast<std::uint32_t>(code));
  data.push_back(settings_.initial_direction);
  queue_.Push(tP2PMessage(MsgKind::kCode, data));
}

void tClientConnection::CancelSecurityCode() {
  queue_.Push(tP2PMessage(MsgKind::kCodeCancelled, {}));
  end_after_answer_ = true;
}

void tClientConnection::RequestDirectionSwitch(ScreenRole to) { pending_switch_ = to; }

bool tClientConnection::FileTransferFeatureActive() const {
  FeatureContext context;
  context.own = settings_.features;
  context.peer = peer_features_;
  context.watching_with_view = role_ == ScreenRole::kWatcher;
  context.showing = role_ == ScreenRole::kShower;
  context.peer_grants_control = permissions_.PeerGrantsControl();
  context.own_grants_control = state_.RemoteControlGranted();
  return connection::FileTransferFeatureActive(context);
}

}  // namespace kx::session::connection
