/*
 * Runs the participant's side of the peer exchange, one consultant cycle at a time. HandleCycle
 * opens the cycle into plain_ and records_, puts the answers due for the current stage, walks the
 * records through Dispatch, then appends the outgoing function records and seals one answer,
 * enciphered or plain. The stage moves from kStart through kOffered, kHelloSent and kAwaitingCode
 * to kRunning, and End sets kEnded, after which Dispatch ignores every record. key_checked_ gates
 * most records in both directions and is set only by TakeProof, once the hello was accepted and an
 * enciphered cycle arrived.
 */
#include "session/connection/participant_connection.h"

#include <algorithm>
#include <exception>

#include "foundation/wire_code.h"
#include "session/connection/check_text.h"
#include "session/connection/record_values.h"
#include "session/versions/program_modules.h"

namespace kx::session::connection {

// ScreenSides without a shower or viewer bind to the members no_shower_ and no_viewer_, so shower_
// and viewer_ are always bound. expected_code_ may read settings_ because settings_ is declared,
// and so initialized, first.
ParticipantConnection::ParticipantConnection(ParticipantSettings settings,
                                             foundation::SessionCipher& cipher,
                                             versions::VersionsHolder& versions,
                                             platform::SecureRandom& random, ScreenSides screen)
    : settings_(std::move(settings)),
      cipher_(cipher),
      versions_(versions),
      shower_(screen.shower ? *screen.shower : no_shower_),
      viewer_(screen.viewer ? *screen.viewer : no_viewer_),
      // Six digits, so the code can never be the 1 of a zero request or the -1 of a bad entry.
      expected_code_(settings_.ask_code ? static_cast<std::int32_t>(100000 + random.Below(900000))
                                        : 1) {}

// answer_ is reset first so that no record of an earlier answer leaks into this one; when
// OpenCycle fails, the status number is returned and nothing is sent.
int ParticipantConnection::HandleCycle(std::span<const std::uint8_t> data, CycleSender& sender) {
  answer_.Reset();
  const CycleStatus status = OpenCycle(cipher_, data, plain_, records_);
  if (status != CycleStatus::kFine) return foundation::CodeNumber(status);
  CycleWalk walk;
  try {
    // On the first cycle only, the version offer and a hello with a zero check block open the
    // answer; moving to kOffered keeps them from being repeated.
    if (stage_ == Stage::kStart) {
      Put(MsgKind::kVersionOffer, TextBytes(versions_.OwnList()));
      Put(MsgKind::kHello, EncodeHello(HelloRecord{settings_.own_version, CheckBlock{}}));
      stage_ = Stage::kOffered;
    }
    cycle_enciphered_ = IsEncipheredCycle(data);
    // Taking the proof before the walk lets an enciphered cycle that follows an accepted hello
    // unlock its own records: the consultant's enciphered Msg_Code cycle sets key_checked_ here,
    // so its kCode record passes the gate in Dispatch.
    TakeProof(cycle_enciphered_);
    // The report and whiteboard records go in before the walk, because the screen records the walk
    // puts size themselves by the room left in answer_.
    PutPendingReport();
    PutWhiteboardRecords();
    walk = WalkRecords(
        records_, cycle_enciphered_, [this] { return key_checked_; },
        [this](const RecordView& record) {
          Dispatch(record);
          return true;
        });
    if (!walk.skipped_line.empty() && settings_.log) settings_.log(walk.skipped_line);
    // Configuration, file, chat and voice records follow the walk, so they only use the room the
    // dispatched answers left; voice comes last.
    PutOwnConfiguration();
    PutFileRecords();
    PutChat();
    PutCapturedVoice();
  } catch (const std::exception&) {
    answer_.Reset();
    return foundation::CodeNumber(CycleStatus::kRecordFailed);
  }
  // A handshake record on either side keeps the answer plain before the key check: the first
  // answer holds the hello, so it goes out plain even when the consultant's cycle held none.
  const bool encipher = EncipherAnswer(answer_.HoldsRecords(),
                                       walk.received_handshake || answer_.HoldsHandshakeRecord(),
                                       key_checked_, answer_.HoldsRecordNeedingKey());
  const std::vector<std::uint8_t> payload = answer_.Seal(cipher_, encipher);
  sender.SendCycle(payload);
  return 0;
}

// Version and hello-answer records pass on any stage before the end; every other kind passes the
// gate below. Each handler also checks its own stage or role.
void ParticipantConnection::Dispatch(const RecordView& record) {
  const std::span<const std::uint8_t> data = record.data;
  // Once ended, later records are ignored, including those that follow in the same cycle.
  if (Ended()) return;
  switch (static_cast<MsgKind>(record.kind)) {
    case MsgKind::kHelloAnswer:
      OnHelloAnswer(data);
      return;
    case MsgKind::kVersionList:
      OnVersionList(data);
      return;
    case MsgKind::kVersionAgreed:
      versions_.AdoptAgreed(BytesText(data));
      return;
    default:
      break;
  }
  // What follows the hello answer is taken once the answer accepted; everything else waits for
  // the consultant's proof of the key.
  if (!(IsPlainHandshakeRecord(record.kind) ? HelloAccepted() : key_checked_)) return;
  switch (static_cast<MsgKind>(record.kind)) {
    case MsgKind::kUserName:
      consultant_name_ = BytesText(data);
      break;
    case MsgKind::kUserNumber:
      consultant_number_ = static_cast<std::int32_t>(ReadU32(data));
      break;
    case MsgKind::kComputerName:
      consultant_computer_ = BytesText(data);
      break;
    case MsgKind::kPermissions:
      consultant_permissions_ = ReadU32(data);
      break;
    case MsgKind::kFeatures:
      consultant_features_ = ReadU32(data);
      break;
    case MsgKind::kFileTypeFilter:
      file_type_filter_ = BytesText(data);
      if (settings_.files) settings_.files->TextRecord(MsgKind::kFileTypeFilter, data);
      break;
    // The file worker buffers are answered only in kRunning; before that they are dropped without
    // an answer. Each answer is capped by FileBudget.
    case MsgKind::kTransferData:
      if (settings_.files && stage_ == Stage::kRunning) {
        Put(MsgKind::kTransferData, settings_.files->TransferAnswer(data, FileBudget()));
      }
      break;
    case MsgKind::kFileServerData:
      if (settings_.files && stage_ == Stage::kRunning) {
        Put(MsgKind::kFileServerData, settings_.files->StoreAnswer(data, FileBudget()));
      }
      break;
    case MsgKind::kFileConfirm:
    case MsgKind::kFileSenderA:
    case MsgKind::kFileServerCommand:
    case MsgKind::kFileServerListing:
    case MsgKind::kFileSenderB:
    case MsgKind::kFileConfirmB:
    case MsgKind::kFileSenderC:
      if (settings_.files) settings_.files->TextRecord(static_cast<MsgKind>(record.kind), data);
      break;
    case MsgKind::kCode:
      OnCode(data);
      break;
    case MsgKind::kCodeCancelled:
      End("security code entry cancelled by the consultant");
      break;
    case MsgKind::kCodeWrong:
      End("the consultant refused the security code");
      break;
    // StartRole runs first, so the old side is stopped and the new one is started with the agreed
    // build before its first update or viewer answer is put.
    case MsgKind::kStartShowing:
      StartRole(ScreenRole::kShower);
      Put(MsgKind::kScreenData, shower_.FirstUpdate(ScreenBudget()));
      break;
    case MsgKind::kStartWatching:
      StartRole(ScreenRole::kWatcher);
      Put(MsgKind::kWatcherData, viewer_.FirstViewerAnswer());
      break;
    case MsgKind::kScreenData:
      // Screen records meant for the role this side does not play are dropped, so no update
      // reaches a stopped side.
      if (role_ == ScreenRole::kWatcher) Put(MsgKind::kWatcherData, viewer_.ConsumeUpdate(data));
      break;
    case MsgKind::kWatcherData:
      if (role_ == ScreenRole::kShower) {
        Put(MsgKind::kScreenData, shower_.NextUpdate(data, ScreenBudget()));
      }
      break;
    case MsgKind::kRefreshScreen:
      // A refresh restarts the capture and answers with an empty screen record instead of an
      // update.
      if (role_ == ScreenRole::kShower) {
        shower_.RestartCapture();
        Put(MsgKind::kScreenData, {});
      }
      break;
    case MsgKind::kShowerOption:
      if (role_ == ScreenRole::kShower) shower_.SetShowerOption(ReadU32(data));
      break;
    case MsgKind::kChat:
    case MsgKind::kChatLink:
      if (settings_.chat_received) {
        settings_.chat_received(static_cast<MsgKind>(record.kind), data, ChatVersion());
      }
      break;
    case MsgKind::kSysInfoRequest:
      if (settings_.system_report) {
        // A new request replaces any report still waiting; the report goes out now if it fits, and
        // otherwise waits for a later answer.
        pending_report_ = settings_.system_report(static_cast<std::int32_t>(ReadU32(data)));
        PutPendingReport();
      }
      break;
    case MsgKind::kConfiguration:
      if (settings_.configuration) settings_.configuration(BytesText(data));
      break;
    case MsgKind::kWhiteboardPointer:
      if (settings_.whiteboard_pointer) settings_.whiteboard_pointer(data);
      break;
    case MsgKind::kVoiceData:
      if (settings_.voice_data) settings_.voice_data(data);
      break;
    case MsgKind::kVoiceFormat:
      // Through the catch in HandleCycle, this fails the whole cycle with the record-failed
      // status.
      if (data.empty()) throw MalformedRecord("voice format record without data");
      if (settings_.voice_format) settings_.voice_format(data[0]);
      break;
    case MsgKind::kRecording:
      // The consultant records while it watches: it needs a whole picture to start from.
      if (ReadU32(data) == kRecordingNeedsPicture) {
        if (role_ == ScreenRole::kShower) shower_.RestartCapture();
        Put(MsgKind::kRecording, U32Bytes(kRecordingRunning));
      }
      break;
    default:
      break;
  }
}

// The answer is taken only right after the real hello, so an early or repeated answer is ignored.
// A record too short to decode ends with the connection message; a refusal whose key_check is 0
// ends with the key message.
void ParticipantConnection::OnHelloAnswer(std::span<const std::uint8_t> data) {
  if (stage_ != Stage::kHelloSent) return;
  const std::optional<HelloAnswerRecord> answer = DecodeHelloAnswer(data);
  if (!answer || answer->status == kHelloRefused) {
    End(answer && answer->key_check == 0 ? "the consultant refused the session key"
                                         : "the consultant refused the connection");
    return;
  }
  // The agreed build is stored before any role starts, since StartRole passes it to the shower or
  // the viewer.
  agreed_build_ = answer->agreed_build;
  stage_ = Stage::kAwaitingCode;
  // The proof is taken again because the call before the walk ran while the hello was not yet
  // accepted; an enciphered cycle carrying the answer therefore checks the key at once.
  TakeProof(cycle_enciphered_);
  Put(MsgKind::kCodeRequest, U32Bytes(settings_.ask_code ? 1 : 0));
  Put(MsgKind::kPermissions, U32Bytes(settings_.permissions));
  Put(MsgKind::kComputerName, TextBytes(settings_.computer_name));
  Put(MsgKind::kFeatures, U32Bytes(settings_.features));
}

bool ParticipantConnection::HelloAccepted() const {
  return stage_ == Stage::kAwaitingCode || stage_ == Stage::kRunning;
}

void ParticipantConnection::TakeProof(bool enciphered) {
  // A cycle that deciphers to the end marker could only be made with the session key.
  if (enciphered && HelloAccepted()) key_checked_ = true;
}

// The list is taken only in kOffered, so it is acted on once. This hello's check block is the
// check text enciphered in place, which moves the shared cipher state; kHelloSent then lets the
// hello answer through.
void ParticipantConnection::OnVersionList(std::span<const std::uint8_t> data) {
  if (stage_ != Stage::kOffered) return;
  versions_.Adopt(BytesText(data));
  Put(MsgKind::kVersionAgreed, TextBytes(versions_.AgreedList()));
  HelloRecord hello{settings_.own_version, CheckText(settings_.session_number)};
  cipher_.Encipher(hello.check);
  Put(MsgKind::kHello, EncodeHello(hello));
  stage_ = Stage::kHelloSent;
}

// The record holds the 32-bit code followed by a direction byte at offset 4. A wrong code puts
// Msg_CodeWrong into the same answer that the end leaves.
void ParticipantConnection::OnCode(std::span<const std::uint8_t> data) {
  if (stage_ != Stage::kAwaitingCode) return;
  const std::uint32_t code = ReadU32(data);
  if (data.size() < 5) throw MalformedRecord("code record without direction");
  if (static_cast<std::int32_t>(code) != expected_code_) {
    Put(MsgKind::kCodeWrong, U32Bytes(1));
    End("wrong security code");
    return;
  }
  // A non-zero direction: the consultant shows, so this side watches.
  if (data[4] != 0) {
    StartRole(ScreenRole::kWatcher);
    Put(MsgKind::kStartShowing, {});
  } else {
    StartRole(ScreenRole::kShower);
    Put(MsgKind::kStartWatching, {});
  }
  // Empty records of both kinds open the file channels; the worker buffers that follow are
  // answered, since the stage is now kRunning.
  Put(MsgKind::kTransferData, {});
  Put(MsgKind::kFileServerData, {});
  stage_ = Stage::kRunning;
}

// Whichever side was running is stopped before the switch, so a change from shower to watcher
// never leaves both running; kNone stops nothing.
void ParticipantConnection::StartRole(ScreenRole role) {
  if (role_ == ScreenRole::kWatcher) viewer_.StopViewer();
  if (role_ == ScreenRole::kShower) shower_.StopShower();
  role_ = role;
  if (role == ScreenRole::kShower) shower_.StartShower(agreed_build_);
  if (role == ScreenRole::kWatcher) viewer_.StartViewer(agreed_build_);
}

// A screen update gets at most the shower's basis and never more than the room left in answer_.
std::size_t ParticipantConnection::ScreenBudget() const {
  return std::min(shower_.ScreenBasis(), answer_.RoomForData());
}

// The active screen side is stopped, but role_ keeps its value; EndReason reports the reason given
// here.
void ParticipantConnection::End(std::string reason) {
  if (role_ == ScreenRole::kWatcher) viewer_.StopViewer();
  if (role_ == ScreenRole::kShower) shower_.StopShower();
  stage_ = Stage::kEnded;
  end_reason_ = std::move(reason);
}

// A report that does not fit the room left stays pending for a later answer; it is cleared only
// once it has been put.
void ParticipantConnection::PutPendingReport() {
  if (!pending_report_ || Ended() || !answer_.Fits(pending_report_->size())) return;
  Put(MsgKind::kSysInfoReport, *pending_report_);
  pending_report_.reset();
}

void ParticipantConnection::PutOwnConfiguration() {
  // configuration_sent_ limits this to one send, in the first answer built in kRunning with the
  // key checked.
  if (configuration_sent_ || settings_.configuration_to_send.empty()) return;
  if (stage_ != Stage::kRunning || !key_checked_) return;
  configuration_sent_ = true;
  Put(MsgKind::kConfiguration, TextBytes(settings_.configuration_to_send));
}

void ParticipantConnection::PutWhiteboardRecords() {
  if (!settings_.whiteboard_outgoing || !key_checked_ || Ended()) return;
  for (const std::vector<std::uint8_t>& record : settings_.whiteboard_outgoing()) {
    // A handful of 9-byte records, put ahead of the screen update, which takes what is left.
    if (answer_.Fits(record.size())) Put(MsgKind::kWhiteboardPointer, record);
  }
}

// The loop stops at the first record that does not fit, and that record and the rest of the batch
// are dropped.
void ParticipantConnection::PutCapturedVoice() {
  if (!settings_.captured_voice || stage_ != Stage::kRunning || !key_checked_) return;
  for (const std::vector<std::uint8_t>& record : settings_.captured_voice()) {
    if (!answer_.Fits(record.size())) break;
    Put(MsgKind::kVoiceData, record);
  }
}

// For example, with 40000 bytes of room left the budget is 20000; with 60000 bytes left it is
// capped at 25000.
std::size_t ParticipantConnection::FileBudget() const {
  // The same share as the consultant's store channel, leaving room for the screen.
  constexpr std::size_t kFileShare = 25000;
  return std::min(kFileShare, answer_.RoomForData() / 2);
}

// A record that does not fit is not put, and the loop goes on with the next record.
void ParticipantConnection::PutFileRecords() {
  if (!settings_.files || stage_ != Stage::kRunning || !key_checked_) return;
  for (auto& [kind, data] : settings_.files->TakeRecords()) {
    if (answer_.Fits(data.size())) Put(kind, data);
  }
}

// This calls Append directly instead of Put, so a line that does not fit returns false to
// chat_send rather than throwing.
void ParticipantConnection::PutChat() {
  if (!settings_.chat_send || stage_ != Stage::kRunning) return;
  settings_.chat_send(ChatVersion(), [this](MsgKind kind, std::span<const std::uint8_t> data) {
    return answer_.Append(kind, data);
  });
}

std::int32_t ParticipantConnection::ChatVersion() const {
  return versions_.CurrentVersion(versions::kChatModule);
}

void ParticipantConnection::Put(MsgKind kind, std::span<const std::uint8_t> data) {
  // The participant's answers are a few small records; one that does not fit is a fault.
  if (!answer_.Append(kind, data)) throw std::length_error("participant answer overflow");
}

}  // namespace kx::session::connection
