// tSitzung: the peer connection, remote-control permission, recording and restart.
#include <stdexcept>

#include "foundation/int_text.h"
#include "net/caller/caller_error.h"
#include "session/connection/connection_cycle_sender.h"
#include "session/sitzung/sitzung.h"
#include "session/sitzung/sitzung_texts.h"

namespace kx::session::sitzung {
namespace {

using config::BoolKey;
using config::IntKey;
using config::TextKey;
using connection::MsgKind;
using connection::ScreenRole;
using connection::tP2PMessage;

// A configuration text turns a feature on unless it is empty or exactly "0".
bool FeatureSet(const std::string& value) { return !value.empty() && value != "0"; }

}  // namespace

// ---- The peer connection ----

bool tSitzung::AcceptsConnection(const net::tTransport&) {
  // One connection at a time: refused while active_ is set, and refused for good once end_posted_
  // is set.
  return active_ == nullptr && !end_posted_;
}

// Builds the client for the first connection that delivers a cycle. It records the connection as
// active_, fills the settings from the session and konfig_, and lets features_ add record
// handlers. Only then does it hand over the messages queued before the client existed.
void tSitzung::CreateConnection(net::tConnection& connection) {
  active_ = &connection;
  connection::ConnectionSettings settings;
  settings.session_number = static_cast<std::int32_t>(session_number_);
  settings.own_version = parts_.options.own_version;
  settings.participant_number = parts_.protocol.side_number;
  settings.display_name = parts_.protocol.display_name;
  const std::string bntl = konfig_.Get(TextKey::bntl);
  settings.computer_name = bntl.empty() ? parts_.options.computer_name : bntl;
  settings.file_type_filter = konfig_.Get(TextKey::ftdf);
  // Each feature text sets one bit: fths 1, ftws 2, fthw 4, ftww 8. With only fths and fthw set
  // the value is 5.
  settings.features = (FeatureSet(konfig_.Get(TextKey::fths)) ? 1U : 0U) |
                      (FeatureSet(konfig_.Get(TextKey::ftws)) ? 2U : 0U) |
                      (FeatureSet(konfig_.Get(TextKey::fthw)) ? 4U : 0U) |
                      (FeatureSet(konfig_.Get(TextKey::ftww)) ? 8U : 0U);
  settings.initial_direction = konfig_.Get(BoolKey::inbs) ? 1 : 0;  // 1: this side shows
  settings.request_system_info = konfig_.Get(IntKey::fsys) > 0;
  settings.audio_configured = konfig_.Get(IntKey::fasb) > 0;
  settings.video_configured = konfig_.Get(IntKey::fvsi) > 0;
  connection::SessionFunctions functions{.screen = {&shower_, &viewer_}};
  features_.UseSessionContext(SessionContext{versions_, statistics_});
  // The screen pair is set again after this call, so shower_ and viewer_ stay in it whatever the
  // features put there.
  features_.GiveRecordHandlers(functions);
  functions.screen = {&shower_, &viewer_};  // the screen is not the features' to replace
  // The session itself serves as the connection's host, host state and mediation link.
  client_ = std::make_unique<connection::tClientConnection>(
      settings, cipher_, versions_, static_cast<connection::ConnectionHost&>(*this),
      static_cast<const connection::HostState&>(*this),
      static_cast<connection::MediationLink&>(*this), functions, recording_, parts_.clock);
  // Messages queued before client_ existed go out in the order they were queued. early_ is cleared
  // because its elements were moved from.
  for (tP2PMessage& message : early_) client_->Queue(std::move(message));
  early_.clear();
  SetConnected(true);
}

// The client is created only when there is neither an active connection nor a client. After
// ConnectionGone clears active_, client_ remains, so every later cycle, from any connection, is
// refused with kSessionRefused.
int tSitzung::CycleReceived(net::tConnection& connection, std::span<const std::uint8_t> data) {
  if (active_ == nullptr && client_ == nullptr) CreateConnection(connection);
  if (&connection != active_) return foundation::CodeNumber(net::CallerError::kSessionRefused);
  // With cpub 500 and a last idle cycle of 120 ms, pacing_ gets a 380 ms pause.
  return pacing_.Deliver(connection, data, statistics_.IdlePauseMs(konfig_.Get(IntKey::cpub)));
}

int tSitzung::RunCycle(net::tConnection& connection, std::span<const std::uint8_t> data) {
  connection::ConnectionCycleSender sender(connection);
  // in_cycle_ is true exactly while client_ handles this cycle. Expects client_ to exist.
  in_cycle_ = true;
  const int result = client_->HandleCycle(connection.Id(), data, sender);
  in_cycle_ = false;
  return result;
}

// Only the active connection clears active_. pacing_ is told of every connection that goes.
void tSitzung::ConnectionGone(const net::tConnection& connection) {
  if (&connection == active_) active_ = nullptr;
  pacing_.ConnectionGone(connection);
}

bool tSitzung::BeginSession() { return parts_.protocol.BeginSession(role_text_, transport_kind_); }

// Before the client exists, messages wait in early_ for CreateConnection. QueueIfConnected drops
// them instead.
void tSitzung::Queue(tP2PMessage message) {
  if (client_) {
    client_->Queue(std::move(message));
  } else {
    early_.push_back(std::move(message));
  }
}

void tSitzung::QueueIfConnected(tP2PMessage message) {
  if (client_) client_->Queue(std::move(message));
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

void tSitzung::AskSecurityCode() {
  // The weak pointer to alive_ makes a late answer do nothing once the session is gone. An empty
  // answer cancels; any other text is submitted.
  surface_.AskSecurityCode([this, alive = std::weak_ptr<bool>(alive_)](const std::string& typed) {
    if (alive.expired()) return;
    if (typed.empty()) {
      CancelSecurityCode();
    } else {
      SubmitSecurityCode(typed);
    }
  });
}

void tSitzung::ShowMessage(std::string_view text) { surface_.ShowMessage(std::string(text)); }

bool tSitzung::IsShowing() const { return client_ && client_->Role() == ScreenRole::kShower; }

bool tSitzung::IsWatching() const { return client_ && client_->Role() == ScreenRole::kWatcher; }

const std::string& tSitzung::PeerDisplayName() const {
  // A static empty name lets a reference be returned without a client.
  static const std::string kNone;
  return client_ ? client_->PeerDisplayName() : kNone;
}

void tSitzung::DirectionStarted(ScreenRole) {
  session_started_ = true;
  surface_.RefreshPanel();
}

// ---- Remote control ----

bool tSitzung::RemoteControlGranted() const { return grant_.Granted(); }

void tSitzung::SetRemoteControl(bool grant, bool ask) { grant_.Set(grant, ask); }

void tSitzung::SetShowPermissionMode(bool value) { grant_.SetShowPermissionMode(value); }

// Sends the peer the new permissions (nothing without a client), then refreshes the panel and
// notifies the features.
void tSitzung::GrantChanged() {
  SendPermissions();
  surface_.RefreshPanel();
  features_.Notify(SessionEvent::kRemoteControlChanged);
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

void tSitzung::SetRecording(int state) {
  // Only states 0 to 2 are cast to RecordingState; other values are ignored.
  if (state < 0 || state > 2) return;
  recording_.Set(static_cast<recording::RecordingState>(state));
}

// ---- Restart of the participant's computer ----

void tSitzung::RestartPeerComputer(std::uint32_t value) {
  // With bit 2 of rarf set, the user is asked first and a No sends nothing. So rarf 3 asks, while
  // rarf 1 sends at once.
  if ((konfig_.Get(IntKey::rarf) & 2) != 0 &&
      !surface_.AskYesNo(std::string(texts::kRestartQuestion),
                         std::string(texts::kRestartCaption))) {
    return;
  }
  Queue(tP2PMessage::FromValue(MsgKind::kRestartComputer, value));
}

void tSitzung::RestartComputerMessage(std::uint32_t value) {
  // rarf 0 ignores every restart message. The first message only announces the restart, whatever
  // its value. After that, only value 1 sets restart_ and ends the session.
  if (konfig_.Get(IntKey::rarf) == 0) return;
  if (!restart_announced_) {
    restart_announced_ = true;
    features_.Notify(SessionEvent::kPeerRestartAnnounced);
    return;
  }
  if (value != 1) return;
  restart_ = true;
  Log("About to restart program and recreate session while participant is rebooting.");
  EndSession();
}

void tSitzung::PeerRestarting() {
  // restart_ is already set when EndSession runs.
  restart_ = true;
  EndSession();
}

}  // namespace kx::session::sitzung
