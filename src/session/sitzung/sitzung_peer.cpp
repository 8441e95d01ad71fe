// tSitzung: the peer connection, remote-control permission, recording and restart.
#include <stdexcept>

#include "foundation/int_text.h"
#include "session/connection/connection_cycle_sender.h"
#include "session/recording/recording_file_name.h"
#include "session/sitzung/session_hot_keys.h"
#include "session/sitzung/sitzung.h"

namespace kx::session::sitzung {
namespace {

using config::BoolKey;
using config::IntKey;
using config::TextKey;
using connection::MsgKind;
using connection::ScreenRole;
using connection::tP2PMessage;
using recording::RecordingState;

constexpr const char* kRestartQuestion =
    "Wenn der Teilnehmer dem Neustart zustimmt, wird die Sitzung sofort beendet und nach dem "
    "Neustart wieder aufgebaut.\r\nWollen Sie fortfahren?";
constexpr const char* kRestartCaption = "Teilnehmer-Computer neu starten";

bool FeatureSet(const std::string& value) { return !value.empty() && value != "0"; }

}  // namespace

// ---- The peer connection ----

bool tSitzung::AcceptsConnection(const net::tTransport&) {
  return active_ == nullptr && !end_posted_;
}

int tSitzung::CycleReceived(net::tConnection& connection, std::span<const std::uint8_t> data) {
  if (active_ == nullptr && client_ == nullptr) {
    active_ = &connection;
    connection::ConnectionSettings settings;
    settings.session_number = static_cast<std::int32_t>(session_number_);
    settings.own_version = parts_.options.own_version;
    settings.participant_number = parts_.protocol.side_number;
    settings.display_name = parts_.protocol.display_name;
    const std::string bntl = konfig_.Get(TextKey::bntl);
    settings.computer_name = bntl.empty() ? parts_.options.computer_name : bntl;
    settings.file_type_filter = konfig_.Get(TextKey::ftdf);
    settings.features = (FeatureSet(konfig_.Get(TextKey::fths)) ? 1U : 0U) |
                        (FeatureSet(konfig_.Get(TextKey::ftws)) ? 2U : 0U) |
                        (FeatureSet(konfig_.Get(TextKey::fthw)) ? 4U : 0U) |
                        (FeatureSet(konfig_.Get(TextKey::ftww)) ? 8U : 0U);
    settings.initial_direction = konfig_.Get(BoolKey::inbs) ? 1 : 0;  // 1: this side shows
    settings.request_system_info = konfig_.Get(IntKey::fsys) > 0;
    settings.audio_configured = konfig_.Get(IntKey::fasb) > 0;
    settings.video_configured = konfig_.Get(IntKey::fvsi) > 0;
    client_ = std::make_unique<connection::tClientConnection>(
        settings, cipher_, versions_, static_cast<connection::ConnectionHost&>(*this),
        static_cast<connection::MediationLink&>(*this),
        connection::SessionFunctions{{&shower_, &viewer_},
                                     &chat_,
                                     &files_,
                                     &voice_,
                                     &video_functions_,
                                     &system_info_,
                                     &whiteboard_},
        static_cast<connection::RecordSink&>(*this), parts_.clock);
    for (tP2PMessage& message : early_) client_->Queue(std::move(message));
    early_.clear();
    SetConnected(true);
  }
  if (&connection != active_) return net::caller_error::kSessionRefused;
  // A peer that sends again before it was answered gets the waiting cycle handled first.
  RunPausedCycle();
  // Idle cycles are spaced out instead of spinning as fast as the line allows.
  const std::int64_t pause = statistics_.IdlePauseMs(konfig_.Get(IntKey::cpub));
  if (pause <= 0) return RunCycle(connection, data);
  paused_connection_ = &connection;
  paused_cycle_.assign(data.begin(), data.end());
  StartPauseTimer(pause);
  return 0;
}

void tSitzung::StartPauseTimer(std::int64_t ms) {
  pause_timer_ = parts_.reactor.StartOneShot(std::chrono::milliseconds(ms), [this] {
    pause_timer_ = 0;
    RunPausedCycle();
  });
}

// Not at once: the notice comes from inside the viewer's event handling.
void tSitzung::EndPauseEarly() {
  if (pause_timer_ == 0) return;
  parts_.reactor.CancelTimer(pause_timer_);
  StartPauseTimer(0);
}

int tSitzung::RunCycle(net::tConnection& connection, std::span<const std::uint8_t> data) {
  connection::ConnectionCycleSender sender(connection);
  in_cycle_ = true;
  const int result = client_->HandleCycle(connection.Id(), data, sender);
  in_cycle_ = false;
  return result;
}

void tSitzung::RunPausedCycle() {
  net::tConnection* connection = paused_connection_;
  if (connection == nullptr) return;
  const std::vector<std::uint8_t> data = std::move(paused_cycle_);
  DropPausedCycle();
  // Answered as the transport answers a cycle it hands over at once: a connection closed
  // meanwhile with its stored error, a refused cycle with the refusal.
  const int result =
      connection->Closing() ? connection->StoredError() : RunCycle(*connection, data);
  if (result != 0) {
    connection->Transport().SendError(connection->LastSocket(), connection->Id(), result);
  }
}

void tSitzung::DropPausedCycle() {
  if (pause_timer_ != 0) parts_.reactor.CancelTimer(pause_timer_);
  pause_timer_ = 0;
  paused_connection_ = nullptr;
  paused_cycle_.clear();
}

void tSitzung::ConnectionGone(const net::tConnection& connection) {
  if (&connection == active_) active_ = nullptr;
  if (&connection == paused_connection_) DropPausedCycle();
}

bool tSitzung::BeginSession() { return parts_.protocol.BeginSession(role_text_, transport_kind_); }

void tSitzung::Queue(tP2PMessage message) {
  if (client_) {
    client_->Queue(std::move(message));
  } else {
    early_.push_back(std::move(message));
  }
}

void tSitzung::SendText(MsgKind kind, std::string_view text) {
  Queue(tP2PMessage::FromText(kind, text));
}

void tSitzung::RequestSystemInfo(std::uint32_t value) {
  Queue(tP2PMessage::FromValue(MsgKind::kSysInfoRequest, value));
}

void tSitzung::SendConfiguration(std::string_view text) { SendText(MsgKind::kConfiguration, text); }

void tSitzung::SubmitSecurityCode(std::string_view typed) {
  if (client_) client_->SubmitSecurityCode(typed);
}

void tSitzung::CancelSecurityCode() {
  if (client_) client_->CancelSecurityCode();
}

void tSitzung::ShowMessage(std::string_view text) { surface_.ShowMessage(std::string(text)); }

bool tSitzung::IsShowing() const { return client_ && client_->Role() == ScreenRole::kShower; }

bool tSitzung::IsWatching() const { return client_ && client_->Role() == ScreenRole::kWatcher; }

const std::string& tSitzung::PeerDisplayName() const {
  static const std::string kNone;
  return client_ ? client_->PeerDisplayName() : kNone;
}

void tSitzung::DirectionStarted(ScreenRole) {
  session_started_ = true;
  surface_.RefreshPanel();
}

// ---- Remote control ----

bool tSitzung::RemoteControlGranted() const {
  return remote_control_granted_ && !permission_.IsOpen();
}

void tSitzung::SetRemoteControl(bool grant, bool ask) {
  if (grant) {
    if (!(konfig_.Get(BoolKey::afmg) || konfig_.Get(BoolKey::infs)) || permission_.IsOpen()) {
      return;
    }
    if (const std::optional<bool> remembered = permission_.RememberedAnswer()) {
      if (!*remembered) return;
    } else if (ask && konfig_.Get(IntKey::fson) != 1) {
      permission_.Open([this](bool granted) { SetRemoteControl(granted, false); });
      return;
    }
  } else if (permission_.IsOpen()) {
    permission_.Close();
  }
  if (!grant && IsShowing()) shower_.SetControlGranted(false);
  remote_control_granted_ = grant;
  SendPermissions();
  surface_.RefreshPanel();
  dialogs_.RefreshClipboardForm();
  if (grant && konfig_.Get(BoolKey::afmg)) {
    RegisterShowKeys(parts_.hot_keys,
                     {konfig_.Get(IntKey::pvkc), static_cast<unsigned>(konfig_.Get(IntKey::pmbm)),
                      konfig_.Get(IntKey::fvkc), static_cast<unsigned>(konfig_.Get(IntKey::fmbm))});
  } else {
    UnregisterShowKeys(parts_.hot_keys);
  }
}

void tSitzung::SetShowPermissionMode(bool value) {
  show_permission_mode_ = value;
  SetRemoteControl(remote_control_granted_, false);
}

void tSitzung::RemoteControlRequested(bool on) {
  if (IsShowing() && on != remote_control_granted_) SetRemoteControl(on, true);
}

void tSitzung::SendRemoteControlRequest(bool value) {
  if (client_) client_->SendRemoteControlRequest(value);
}

bool tSitzung::PeerGrantsRemoteControl() const {
  return client_ && client_->Permissions().PeerGrantsControl();
}

bool tSitzung::FileTransferFeatureActive() const {
  return client_ && client_->FileTransferFeatureActive();
}

void tSitzung::SendPermissions() {
  if (client_) client_->SendPermissions();
}

void tSitzung::SendFeatures(std::uint32_t features) {
  if (client_) client_->SendFeatures(features);
}

// ---- Recording ----

void tSitzung::StartRecording() {
  if (!connected_) return;
  participants_.TickRecord();
  const bool fresh = writer_ == nullptr;
  if (fresh) {
    recording::tSessionStreamWriter::Settings settings;
    settings.version_text = parts_.options.version_text;
    settings.session_start = start_time_;
    settings.first_record_time = connection_time_;
    auto writer = std::make_unique<recording::tSessionStreamWriter>(
        parts_.clock, settings, [this](std::string_view line) { Log(line); },
        [this](RecordingState state) { OnWriterState(state); });
    if (writer->Open(parts_.options.recording_directory, konfig_.Get(TextKey::azdn)) !=
        recording::tSessionStreamWriter::OpenResult::kOpened) {
      throw std::runtime_error("Write session stream file '" + writer->Path().string() +
                               "': Failed\r\nSession Aborted");
    }
    writer_ = std::move(writer);
    replayed_ = false;
  }
  if (fresh || writer_->State() != RecordingState::kRecording) {
    if (IsShowing()) {
      shower_.RestartCapture();
      writer_->SetState(RecordingState::kRecording);
    } else {
      Queue(tP2PMessage::FromValue(MsgKind::kRecording, connection::kRecordingNeedsPicture));
    }
  }
}

void tSitzung::StopRecording() {
  participants_.ResetControls();
  if (!writer_) return;
  writer_->Finish();
  writer_.reset();
}

void tSitzung::SetRecording(int state) {
  if (writer_ && static_cast<int>(writer_->State()) == state) return;
  switch (state) {
    case 0:
      StopRecording();
      break;
    case 1:
      StartRecording();
      break;
    case 2:
      if (writer_) writer_->SetState(RecordingState::kPaused);
      break;
    default:
      break;
  }
}

void tSitzung::RecordingMessage(std::uint32_t value) {
  if (value == 1 || value == 2) {
    if (writer_) {
      applying_peer_recording_ = true;
      writer_->SetState(value == 1 ? RecordingState::kRecording : RecordingState::kPaused);
      applying_peer_recording_ = false;
    }
    if (value == 2) participants_.EnableRecord(false);
  } else if (value == 3) {
    shower_.RestartCapture();
    Queue(tP2PMessage::FromValue(MsgKind::kRecording, 1));
  }
}

void tSitzung::OnWriterState(RecordingState state) {
  const bool recording = state == RecordingState::kRecording;
  const bool paused = state == RecordingState::kPaused;
  const bool stopped = state == RecordingState::kStopped;
  participants_.SetRecordControls({(stopped || paused) && connected_, recording},
                                  {recording || paused, stopped}, {recording, paused});
  if (recording && !replayed_ && writer_) {
    replayed_ = true;  // before the replay, which writes through the writer
    must_data_.ReplayInto(*writer_);
  }
  if (!applying_peer_recording_ && !stopped && client_) {
    client_->Queue(tP2PMessage::FromValue(MsgKind::kRecording, static_cast<std::uint32_t>(state)));
  }
}

void tSitzung::RecordingRecheck() {
  if (!konfig_.Get(BoolKey::azim)) return;
  if (konfig_.Get(BoolKey::azdo)) {
    StartRecording();
  } else {
    participants_.EnableRecord(true);
  }
}

void tSitzung::RecordToRecorder(std::span<const std::uint8_t> data, bool must_data,
                                std::uint8_t kind, int role, int direction) {
  const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
  if (must_data) must_data_.WriteRecord(bytes, kind, role == 1, direction == 1);
  if (writer_) writer_->WriteRecord(bytes, kind, role == 1, direction == 1);
}

// ---- Restart of the participant's computer ----

void tSitzung::RestartPeerComputer(std::uint32_t value) {
  if ((konfig_.Get(IntKey::rarf) & 2) != 0 &&
      !surface_.AskYesNo(kRestartQuestion, kRestartCaption)) {
    return;
  }
  Queue(tP2PMessage::FromValue(MsgKind::kRestartComputer, value));
}

void tSitzung::RestartComputerMessage(std::uint32_t value) {
  if (konfig_.Get(IntKey::rarf) == 0) return;
  if (!restart_announced_) {
    restart_announced_ = true;
    participants_.Refresh();
    return;
  }
  if (value != 1) return;
  restart_ = true;
  Log("About to restart program and recreate session while participant is rebooting.");
  EndSession();
}

void tSitzung::PeerRestarting() {
  restart_ = true;
  EndSession();
}

}  // namespace kx::session::sitzung
