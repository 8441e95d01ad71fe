// The record handlers of tClientConnection: one per kind the consultant's side acts on.

#include <algorithm>
#include <stdexcept>

#include "config/config_string.h"
#include "foundation/parse_errors.h"
#include "foundation/wire_code.h"
#include "session/connection/check_text.h"
#include "session/connection/client_connection.h"
#include "session/connection/hello_record.h"
#include "session/connection/hello_refusal.h"
#include "session/connection/record_values.h"

namespace kx::session::connection {

namespace {

// Thrown when the peer cancels the code exchange while no own code display is open; the cycle
// is abandoned like any other failure.
class CycleAborted : public std::runtime_error {
 public:
  CycleAborted() : std::runtime_error("Operation aborted") {}
};

std::string VersionDots(const PeerVersion& v) {
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.release) +
         "." + std::to_string(v.build);
}

// A key of a peer's configuration string, made safe for one log line.
std::string LogSafeKey(std::string_view key) {
  // Only the first 32 characters are kept. Any byte outside printable ASCII 0x21 to 0x7E, space
  // included, becomes '?'; for example, "a b\n" becomes "a?b?".
  constexpr std::size_t kMaxKeyLength = 32;
  std::string out;
  for (char c : key.substr(0, kMaxKeyLength)) {
    out.push_back(c >= 0x21 && c <= 0x7E ? c : '?');
  }
  return out;
}

}  // namespace

// Hands one record of an opened cycle to its handler by kind. Exceptions from handlers, such as
// MalformedRecord or CycleAborted, propagate out of Dispatch to its caller. Several handlers only
// set flags, such as end_after_answer_ or recording_recheck_, and leave the follow-up to the code
// that finishes the cycle's answer.
void tClientConnection::Dispatch(const RecordView& record) {
  const std::span<const std::uint8_t> data = record.data;
  // Before the peer's key is checked, only the handshake is acted on.
  if (!key_checked_ && !IsHandshakeRecord(record.kind)) return;
  switch (static_cast<MsgKind>(record.kind)) {
    case MsgKind::kHello:
      OnHello(data);
      break;
    case MsgKind::kHelloAnswer:
      OnHelloAnswer();
      break;
    case MsgKind::kStartShowing:
      OnStartShowing();
      break;
    case MsgKind::kStartWatching:
      OnStartWatching();
      break;
    case MsgKind::kScreenData:
      OnScreenData(data);
      break;
    case MsgKind::kWatcherData:
      OnWatcherData(data);
      break;
    case MsgKind::kTransferData:
      // The transfer answer may use half of the shower's screen budget; kFileServerData below uses
      // a fixed budget of 25000 instead.
      Put(MsgKind::kTransferData,
          functions_.files->TransferAnswer(data, Budget(shower_.ScreenBasis() / 2)),
          Recording{MsgKind::kTransferData, false, 1});
      break;
    case MsgKind::kFileServerData:
      Put(MsgKind::kFileServerData, functions_.files->StoreAnswer(data, Budget(25000)),
          Recording{MsgKind::kFileServerData, false, 1});
      break;
    case MsgKind::kPeerRestarting:
      host_.PeerRestarting();
      break;
    case MsgKind::kCodeRequest:
      OnCodeRequest(data);
      break;
    case MsgKind::kCode:
      OnCode(data);
      break;
    case MsgKind::kComputerName:
      peer_display_name_ = BytesText(data);
      host_.PeerStateChanged();
      break;
    case MsgKind::kPermissions:
      OnPermissions(data);
      break;
    case MsgKind::kBlockInput:
      OnBlockInput(data);
      break;
    case MsgKind::kFeatures:
      peer_features_ = ReadU32(data);
      host_.PeerStateChanged();
      break;
    case MsgKind::kFileConfirm:
    case MsgKind::kFileSenderA:
    case MsgKind::kFileServerCommand:
    case MsgKind::kFileSenderB:
    case MsgKind::kFileConfirmB:
    case MsgKind::kFileSenderC:
      functions_.files->TextRecord(static_cast<MsgKind>(record.kind), data);
      break;
    case MsgKind::kFileTypeFilter:
      peer_file_type_filter_ = BytesText(data);
      functions_.files->TextRecord(MsgKind::kFileTypeFilter, data);
      break;
    case MsgKind::kFileServerListing:
      functions_.files->ListingReceived(data);
      break;
    case MsgKind::kChat:
      OnChat(data);
      break;
    case MsgKind::kCodeCancelled:
      OnCodeCancelled();
      break;
    case MsgKind::kCodeRetry:
      host_.AskSecurityCode();
      break;
    case MsgKind::kCodeWrong:
      // Only the value 1 shows the mismatch message, but every kCodeWrong ends the session once
      // this cycle's answer has gone out.
      if (ReadU32(data) == 1) host_.ShowMessage(kKeyMismatchMessage);
      end_after_answer_ = true;
      break;
    case MsgKind::kVoiceData:
      // Recorded first, then kept in voice_burst_ with the voice records that follow it.
      Record(data, Recording{MsgKind::kVoiceData, false, 1});
      // Passed on as a burst with the voice records right after it (PassVoiceBurst).
      voice_burst_.push_back(data);
      break;
    case MsgKind::kVoiceFormat:
      // The format is the first data byte, so an empty record is rejected before data[0] is read.
      if (data.empty()) throw MalformedRecord("voice format record without data");
      Record(data, Recording{MsgKind::kVoiceFormat, true, 1});
      functions_.voice->FormatReceived(data[0]);
      break;
    case MsgKind::kRemoteControl: {
      // Any nonzero word means on. Only the showing side acts, and only when the request differs
      // from the grant already in force, so repeated requests are ignored.
      const bool on = ReadU32(data) != 0;
      if (role_ == ScreenRole::kShower && on != state_.RemoteControlGranted()) {
        host_.RemoteControlRequested(on);
      }
      break;
    }
    case MsgKind::kWhiteboardPointer:
      functions_.whiteboard->PointerReceived(data);
      break;
    case MsgKind::kConfiguration:
      OnConfiguration(data);
      break;
    case MsgKind::kVideoData:
      Record(data, Recording{MsgKind::kVideoData, false, 1});
      break;
    case MsgKind::kVideoDataIn:
      Record(data, Recording{MsgKind::kVideoDataIn, false, 1});
      functions_.video->DataInReceived(data);
      break;
    case MsgKind::kVideoControl:
      functions_.video->ControlReceived(data);
      break;
    case MsgKind::kVersionOffer:
      OnVersionOffer(data);
      break;
    case MsgKind::kVersionList:
      OnVersionList(data);
      break;
    case MsgKind::kVersionAgreed:
      OnVersionAgreed(data);
      break;
    case MsgKind::kSysInfoReport:
      functions_.system_info->ReportReceived(data);
      break;
    case MsgKind::kRefreshScreen:
      OnRefreshScreen();
      break;
    case MsgKind::kShowerOption:
      // A shower option sent while this side watches is dropped.
      if (role_ == ScreenRole::kShower) shower_.SetShowerOption(ReadU32(data));
      break;
    case MsgKind::kRecording:
      host_.RecordingMessage(ReadU32(data));
      break;
    case MsgKind::kRestartComputer:
      host_.RestartComputerMessage(ReadU32(data));
      break;
    case MsgKind::kRecordingCheck:
      recording_recheck_ = true;
      break;
    default:
      // Kinds only this side sends, and kinds without a handler, are skipped.
      break;
  }
}

// Checks the peer's hello and always answers it with one kHelloAnswer. The hello fails when
// mediation cannot begin a session, when the peer's build is at or below kNewestRefusedBuild, or
// when the deciphered check block differs from CheckText(session_number). agreed_build_ is the
// smaller build, for example own 1200 and peer 1150 give 1150, and StartRole later passes it to
// the shower or viewer.
void tClientConnection::OnHello(std::span<const std::uint8_t> data) {
  if (ignore_next_hello_) {
    // The hello that follows a version offer carries no check the offer's answer could use.
    ignore_next_hello_ = false;
    return;
  }
  const std::optional<HelloRecord> hello = DecodeHello(data);
  // A hello too short to decode is treated as one with a default PeerVersion.
  const PeerVersion peer = hello ? hello->version : PeerVersion{};
  const PeerVersion& own = settings_.own_version;
  agreed_build_ = std::min(own.build, peer.build);
  host_.ResetShowPermissionMode();

  bool failed = false;
  bool key_failed = false;
  if (mediation_.BeginSession()) {
    // The version lines give both programs' dotted versions and are appended to the old-peer
    // message.
    const std::string versions = "\r\n\r\nVersionsinformationen:\r\nBeraterprogramm " +
                                 VersionDots(own) + "\r\n" + "Teilnehmerprogramm" + " " +
                                 VersionDots(peer);
    if (peer.build <= kNewestRefusedBuild) {
      host_.AppendEndText(" " + foundation::CodeInParentheses(HelloRefusal::kOldPeer));
      host_.ShowMessage(std::string(kOldPeerMessage) + versions);
      failed = true;
    } else {
      host_.SetEndText("");
    }
  } else {
    host_.ShowMessage(kServerLostMessage);
    host_.AppendEndText(" " + foundation::CodeInParentheses(HelloRefusal::kMediationLost));
    failed = true;
  }
  if (!failed) {
    // A hello too short to hold a check block cannot prove the key.
    bool matches = false;
    if (hello) {
      CheckBlock block = hello->check;
      cipher_.Decipher(block);
      const CheckBlock expected = CheckText(settings_.session_number);
      std::uint8_t difference = 0;
      // Every byte is compared and the differences are ORed together instead of stopping at the
      // first mismatch; matches holds only when all bytes are equal.
      for (std::size_t i = 0; i < block.size(); ++i)
        difference = static_cast<std::uint8_t>(difference | (block[i] ^ expected[i]));
      matches = difference == 0;
    }
    if (!matches) {
      host_.AppendEndText(" " + foundation::CodeInParentheses(HelloRefusal::kKeyMismatch));
      host_.ShowMessage(kKeyMismatchMessage);
      failed = true;
      key_failed = true;
    }
  }

  HelloAnswerRecord answer;
  // The answer reports 0 only when the key check itself failed; a version or mediation refusal
  // still reports 1.
  answer.key_check = key_failed ? 0 : 1;
  // On refusal, status, direction and agreed_build keep the HelloAnswerRecord defaults.
  if (!failed) {
    answer.status = FileTransferFeatureActive() ? kHelloAcceptedWithFileFeature : kHelloAccepted;
    answer.direction = settings_.initial_direction;
    answer.agreed_build = agreed_build_;
  }
  Put(MsgKind::kHelloAnswer, EncodeHelloAnswer(answer));
  if (failed) {
    // The refusal goes out alone; then the session ends.
    key_checked_ = false;
    end_after_answer_ = true;
    return;
  }
  // Setting key_checked_ lets Dispatch act on the peer's non-handshake records from now on.
  key_checked_ = true;
  AppendIdentity(true);
  // The file-type filter is pushed onto queue_ rather than written with Put like the identity
  // records.
  queue_.Push(tP2PMessage::FromText(MsgKind::kFileTypeFilter, settings_.file_type_filter));
}

// The answering side sends its identity without the user name and number; OnHello sends them with
// it.
void tClientConnection::OnHelloAnswer() {
  // Only a peer whose hello passed the check learns the own names.
  if (key_checked_) AppendIdentity(false);
}

void tClientConnection::AppendIdentity(bool with_user) {
  PutValue(MsgKind::kPermissions, OwnPermissionWord());
  PutText(MsgKind::kComputerName, settings_.computer_name);
  PutValue(MsgKind::kFeatures, settings_.features);
  if (with_user) {
    PutText(MsgKind::kUserName, settings_.display_name);
    PutValue(MsgKind::kUserNumber, static_cast<std::uint32_t>(settings_.participant_number));
  }
}

// Clears any pending switch and stops the running component before starting the new one. This
// keeps only one of shower and viewer running, and both get agreed_build_.
void tClientConnection::StartRole(ScreenRole role) {
  pending_switch_.reset();
  if (role_ == ScreenRole::kWatcher) viewer_.StopViewer();
  if (role_ == ScreenRole::kShower) shower_.StopShower();
  role_ = role;
  if (role == ScreenRole::kShower) {
    shower_.StartShower(agreed_build_);
  } else {
    viewer_.StartViewer(agreed_build_);
  }
  host_.DirectionStarted(role);
}

void tClientConnection::OnStartShowing() {
  StartRole(ScreenRole::kShower);
  if (settings_.request_system_info) PutValue(MsgKind::kSysInfoRequest, 1);
  const std::size_t used = answer_.Size();
  // The first update may fill the answer up to 20000 bytes, capped by RoomForData. For example,
  // 5000 bytes already used leave at most 15000, and 20000 or more leave 0.
  const std::size_t budget = std::min(used < 20000 ? 20000 - used : 0, answer_.RoomForData());
  Put(MsgKind::kScreenData, shower_.FirstUpdate(budget),
      Recording{ScreenStream::kShower, false, 0});
}

void tClientConnection::OnStartWatching() {
  StartRole(ScreenRole::kWatcher);
  if (settings_.request_system_info) PutValue(MsgKind::kSysInfoRequest, 1);
  Put(MsgKind::kWatcherData, viewer_.FirstViewerAnswer(),
      Recording{ScreenStream::kWatcher, false, 0});
}

// Screen data counts only while watching. When a switch to showing is pending, this side starts
// showing and sends kStartWatching instead of consuming the update.
void tClientConnection::OnScreenData(std::span<const std::uint8_t> data) {
  if (role_ != ScreenRole::kWatcher) return;
  Record(data, Recording{ScreenStream::kWatcher, false, 1});
  if (pending_switch_ == ScreenRole::kShower) {
    StartRole(ScreenRole::kShower);
    Put(MsgKind::kStartWatching, {});
    return;
  }
  Put(MsgKind::kWatcherData, viewer_.ConsumeUpdate(data),
      Recording{ScreenStream::kWatcher, false, 0});
}

// The mirror of OnScreenData: watcher data counts only while showing, and a pending switch to
// watching answers with kStartShowing.
void tClientConnection::OnWatcherData(std::span<const std::uint8_t> data) {
  if (role_ != ScreenRole::kShower) return;
  Record(data, Recording{ScreenStream::kShower, false, 1});
  if (pending_switch_ == ScreenRole::kWatcher) {
    StartRole(ScreenRole::kWatcher);
    Put(MsgKind::kStartShowing, {});
    return;
  }
  const std::size_t budget = Budget(shower_.ScreenBasis());
  Put(MsgKind::kScreenData, shower_.NextUpdate(data, budget),
      Recording{ScreenStream::kShower, false, 0});
}

void tClientConnection::OnRefreshScreen() {
  if (role_ != ScreenRole::kShower) return;
  const std::int64_t now = clock_.MonotonicMs();
  // Capture restarts at most once per 501 ms; for example, refreshes at 0, 300 and 600 ms restart
  // it at 0 and 600. An empty screen-data record is sent every time either way.
  if (!last_refresh_ms_ || now - *last_refresh_ms_ >= 501) {
    last_refresh_ms_ = now;
    shower_.RestartCapture();
  }
  Put(MsgKind::kScreenData, {});
}

void tClientConnection::OnCodeRequest(std::span<const std::uint8_t> data) {
  // A nonzero request asks the user for a code. A zero request is answered with code word 1
  // followed by the initial direction byte.
  if (ReadU32(data) != 0) {
    host_.AskSecurityCode();
    return;
  }
  std::vector<std::uint8_t> code = U32Bytes(1);
  code.push_back(settings_.initial_direction);
  Put(MsgKind::kCode, code);
}

void tClientConnection::OnCode(std::span<const std::uint8_t> data) {
  const std::uint32_t code = ReadU32(data);
  // The record must hold the 32-bit code plus the direction byte at index 4.
  if (data.size() < 5) throw MalformedRecord("code record without direction");
  host_.CloseOwnCodeDisplay();
  // This program never shows a code of its own, so the code it expects is 0.
  if (code == 0) {
    SetUpDirection(data[4]);
    // After the direction is set up, empty transfer and file-server records are sent as well.
    Put(MsgKind::kTransferData, {});
    Put(MsgKind::kFileServerData, {});
    return;
  }
  PutValue(MsgKind::kCodeWrong, 1);
  host_.SetEndText(kKeyMismatchMessage);
  end_after_answer_ = true;
}

void tClientConnection::SetUpDirection(std::uint8_t direction) {
  // A nonzero direction makes this side watch and tells the peer to show; zero makes it show and
  // tells the peer to watch.
  if (direction != 0) {
    StartRole(ScreenRole::kWatcher);
    Put(MsgKind::kStartShowing, {});
  } else {
    StartRole(ScreenRole::kShower);
    Put(MsgKind::kStartWatching, {});
  }
}

void tClientConnection::OnCodeCancelled() {
  // While the own code display is open, the peer is asked to retry. Otherwise the end text is
  // cleared and the cycle is abandoned.
  if (state_.OwnCodeDisplayOpen()) {
    Put(MsgKind::kCodeRetry, {});
    return;
  }
  host_.SetEndText("");
  throw CycleAborted();
}

void tClientConnection::OnPermissions(std::span<const std::uint8_t> data) {
  // Input blocking is reapplied for every permission word. The own word is sent back only when
  // taking the peer's word changed something.
  const bool changed = permissions_.TakePeerWord(ReadU32(data), state_.CanBlockInput());
  ApplyInputBlocking();
  if (changed) PutValue(MsgKind::kPermissions, OwnPermissionWord());
  host_.PeerStateChanged();
}

// Blocking is reapplied and the own permission word resent only when TakeBlockInput reports a
// change.
void tClientConnection::OnBlockInput(std::span<const std::uint8_t> data) {
  if (permissions_.TakeBlockInput(ReadU32(data), role_ == ScreenRole::kShower,
                                  state_.CanBlockInput())) {
    ApplyInputBlocking();
    PutValue(MsgKind::kPermissions, OwnPermissionWord());
  }
}

void tClientConnection::ApplyInputBlocking() {
  shower_.SetInputBlocking(permissions_.InputBlocked(), permissions_.SecondBlocking());
}

// Nothing is recorded when LineReceived returns no text.
void tClientConnection::OnChat(std::span<const std::uint8_t> data) {
  // The chat reads the line; the recording keeps it as the chat says, never as raw bytes.
  if (const std::optional<std::string> recorded =
          functions_.chat->LineReceived(data, CurrentChatTerms())) {
    Record(TextBytes(*recorded), Recording{MsgKind::kChat, false, 1});
  }
}

void tClientConnection::OnConfiguration(std::span<const std::uint8_t> data) {
  // The configuration function handles the record when it returns true. Otherwise the peer's keys
  // are only logged, joined by commas.
  if (functions_.configuration->ConfigurationReceived(data)) return;
  // Without a function that checks it, a peer does not get to change this program's
  // configuration; the keys it tried are logged.
  std::string keys;
  try {
    for (const std::string& entry : config::SplitConfigString(AsText(data))) {
      if (const std::optional<config::KeyValue> pair = config::SplitEntry(entry)) {
        if (!keys.empty()) keys += ",";
        keys += LogSafeKey(pair->key);
      }
    }
  } catch (const foundation::EParseException&) {
    // Keys read before the parse error are kept, and "(unreadable)" is added after them.
    keys += keys.empty() ? "(unreadable)" : ",(unreadable)";
  }
  host_.Log("Msg_Configuration from the peer not applied, keys: " + keys);
}

// Answers with the own version list, adopts the peer's offer, and marks the hello that follows to
// be skipped.
void tClientConnection::OnVersionOffer(std::span<const std::uint8_t> data) {
  Put(MsgKind::kVersionList, TextBytes(versions_.OwnList()));
  versions_.Adopt(BytesText(data));
  ignore_next_hello_ = true;
}

void tClientConnection::OnVersionList(std::span<const std::uint8_t> data) {
  versions_.Adopt(BytesText(data));
  Put(MsgKind::kVersionAgreed, TextBytes(versions_.AgreedList()));
  // The hello sent here is kHelloBytes of zeros; on the side that sent the offer,
  // ignore_next_hello_ makes OnHello skip it.
  Put(MsgKind::kHello, std::vector<std::uint8_t>(kHelloBytes, 0));
}

void tClientConnection::OnVersionAgreed(std::span<const std::uint8_t> data) {
  Record(data, Recording{MsgKind::kVersionAgreed, true, 1});
  versions_.AdoptAgreed(BytesText(data));
}

}  // namespace kx::session::connection
