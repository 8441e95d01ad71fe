#pragma once
// tSitzung: the one object of a running session. The start-up creates it after the sign-in at
// the mediation server (and anew for a restart); it calls the peer through a communication server
// (tCallerTransport) and, with the setting ptpb, also listens for a direct call
// (tListenerTransport), where the first transport that connects wins and the other is closed
// without ending the session. Over the winning connection it runs the peer exchange
// (connection::tClientConnection), turns transport events into start-screen status, panel state
// and end texts, keeps the remote-control permission and the hot keys that go with it, controls
// recording, and ends the session.
//
// Life: creation starts the connection work (and throws std::runtime_error with a message when
// the session cannot start); the session posts its end to the main form exactly once
// (post_session_ended, with the restart flag); the main form then destroys it. Destruction
// unregisters the hot keys, reports the end to the mediation server (one SignOff with the
// participant information), writes the session report to the log (when packets were sent or an
// end text exists), frees the transports, stops the screen role that still runs and deletes the
// session's private temporary folder. The session owns its screen, which goes last.
//
// Ending: EndSession closes the transports gracefully (the peer is told with an error report)
// the first two times and at once from the third call on; a session that never connected posts
// its end at once. The transports' close events then post the end.
//
// The session keeps what it decides itself (the transport events' meaning, the connection state,
// ending and the report) and owns one collaborator per other job: TransportRace (the two
// transports and who wins), EndTextBuilder (the end text), RemoteControlGrant (the peer's
// control and its hot keys), RecordingControl (the recording) and IdlePacing (idle cycles held
// back). The functions of a session (chat, files, voice, video, ...) are features registered in
// SitzungParts::features (session_feature.h); the session tells them of its events.
//
// Everything borrowed in SitzungParts must outlive the session. Main thread only (the reactor's
// thread); transport events, the peer's cycles and the main form's calls all arrive there.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/client_programm_konfig.h"
#include "foundation/session_cipher.h"
#include "mediation/protocol/sm_prot.h"
#include "net/caller/caller_event.h"
#include "net/log_sink.h"
#include "net/socket_registry.h"
#include "net/transport/auth_ticket_store.h"
#include "net/transport/listener_event.h"
#include "net/tunnel/http_client_sock.h"
#include "platform/clock.h"
#include "platform/private_temp_dir.h"
#include "platform/reactor.h"
#include "platform/secure_random.h"
#include "platform/x11_input/hot_key_registry.h"
#include "session/connection/client_connection.h"
#include "session/connection/connection_host.h"
#include "session/connection/host_state.h"
#include "session/connection/mediation_link.h"
#include "session/connection/screen_shower.h"
#include "session/connection/screen_viewer.h"
#include "session/sitzung/end_text_builder.h"
#include "session/sitzung/idle_pacing.h"
#include "session/sitzung/peer_link.h"
#include "session/sitzung/permission_dialog.h"
#include "session/sitzung/recording_control.h"
#include "session/sitzung/remote_control_grant.h"
#include "session/sitzung/running_session.h"
#include "session/sitzung/session_feature.h"
#include "session/sitzung/session_features.h"
#include "session/sitzung/session_surface.h"
#include "session/sitzung/tl_statistics.h"
#include "session/sitzung/transport_race.h"
#include "session/versions/versions_holder.h"

namespace kx::session::sitzung {

// Values the program decides rather than the settings.
struct SitzungOptions {
  // The direct listener (ptpb): where it listens, the address offered to the peer
  // (sysutil::DirectListenAddress), never every interface. Port 0 lets the system choose;
  // listen_http false opens no HTTP port.
  std::string listen_address = "127.0.0.1";
  std::uint16_t listen_tcp_port = 2000;
  std::uint16_t listen_http_port = 80;
  bool listen_http = true;
  // This program's version: the peer exchange's numbers and the report's text.
  connection::PeerVersion own_version{4, 1, 0, 1019};
  std::string version_text = "4.1.0.1019";
  std::string computer_name = "Unknown";
  // Where recordings are written (the file name is azdn, else the date and time).
  std::filesystem::path recording_directory;
  // The caller's HTTP probes need the tunnel's set-up; without it only TCP is probed.
  std::optional<net::tunnel::TunnelClientSetup> tunnel;
};

struct SitzungParts {
  platform::Reactor& reactor;
  net::SocketRegistry& registry;
  const platform::Clock& clock;
  platform::SecureRandom& random;
  config::TClientProgrammKonfig& konfig;
  mediation::tSMProt& protocol;  // signed in; its connection data must be set
  const net::tAuthTicketStore& tickets;
  platform::HotKeyRegistry& hot_keys;
  SessionSurface& surface;
  std::function<void(bool restart)> post_session_ended;
  net::LogSink log;
  // Screen sharing, usually one object playing both sides; a null side: none yet.
  std::shared_ptr<connection::ScreenShower> shower;
  std::shared_ptr<connection::ScreenViewer> viewer;
  PermissionDialog* permission = nullptr;  // null: a grant that must be asked never comes
  std::vector<SessionFeature*> features;   // told of the session's events, in this order
  SitzungOptions options;
};

class tSitzung final : public RunningSession,
                       private connection::ConnectionHost,
                       private connection::HostState,
                       private connection::MediationLink,
                       private PeerLinkOwner,
                       private RemoteControlGrant::Host,
                       private RecordingControl::Host {
 public:
  static constexpr std::int64_t kWaitingStepMs = 500;

  // Creates and starts the transports. Throws std::runtime_error when the protocol object has
  // no connection data or the calling transport cannot be made.
  explicit tSitzung(SitzungParts parts);
  ~tSitzung() override;
  tSitzung(const tSitzung&) = delete;
  tSitzung& operator=(const tSitzung&) = delete;

  // ---- RunningSession ----
  std::string EndText() const override { return end_text_.Text(); }
  // The end was posted: the exit sequence judges the end text then.
  bool EndFlag() const override { return end_posted_; }
  bool RemoteControlGranted() const override;
  void SetRemoteControl(bool granted) override { SetRemoteControl(granted, false); }
  bool IsShowing() const override;
  bool IsWatching() const override;
  void ResetShowMode() override {}
  void CloseSessionDialogs() override;
  void EndSession() override;
  bool HasRecordingWriter() const override { return recording_.Writer() != nullptr; }
  void FinishRecording() override { StopRecording(); }
  // The main form cuts both texts to their length.
  void SetCommentBuffers(const std::string& first, const std::string& second) override {
    comment1_ = first;
    comment2_ = second;
  }
  void ResumeVideoPreview() override { features_.Notify(SessionEvent::kVideoPreviewResumed); }
  void CancelRunningTransfer() override { features_.Notify(SessionEvent::kTransferCancelled); }
  void PauseScreenUpdates() override { features_.Notify(SessionEvent::kScreenUpdatesPaused); }
  void ResumeScreenUpdates() override { features_.Notify(SessionEvent::kScreenUpdatesResumed); }
  void LeaveViewerDragMode() override { features_.Notify(SessionEvent::kViewerDragLeft); }
  void FinishViewerDrop() override { features_.Notify(SessionEvent::kViewerDropFinished); }

  // ---- State ----
  bool IsConnected() const override { return connected_; }
  bool SessionStarted() const { return session_started_; }
  const std::string& RoleText() const { return role_text_; }
  const std::string& TransportKind() const { return transport_kind_; }
  int EndCount() const { return end_count_; }
  bool EndPosted() const { return end_posted_; }
  const net::tCallerTransport* Caller() const { return race_.Caller(); }
  const net::tListenerTransport* Listener() const { return race_.Listener(); }
  const TTLStatistics& Statistics() const { return statistics_; }
  const connection::tClientConnection* Connection() const { return client_.get(); }
  const recording::tSessionStreamWriter* RecordingWriter() const { return recording_.Writer(); }
  const std::string& PeerDisplayName() const;
  bool ShowPermissionMode() const { return grant_.ShowPermissionMode(); }

  // ---- Remote control ----
  // grant: true grants, false withdraws; ask: the permission dialog may be shown first.
  void SetRemoteControl(bool grant, bool ask);
  void SetShowPermissionMode(bool value);
  void SendRemoteControlRequest(bool value);
  bool PeerGrantsRemoteControl() const;
  bool FileTransferFeatureActive() const;
  void SetInputBlockingPossible(bool value) { grant_.SetInputBlockingPossible(value); }
  void SendPermissions();
  void SendFeatures(std::uint32_t features);

  // ---- Recording ----
  // Starts (or resumes) recording; only while connected. Throws std::runtime_error
  // ("Write session stream file '<path>': Failed\r\nSession Aborted") when the file cannot be made.
  void StartRecording() { recording_.Start(); }
  void StopRecording() { recording_.Stop(); }
  // 0 stops, 1 records, 2 pauses; nothing when the writer already has that state.
  void SetRecording(int state);

  // ---- Records for the peer ----
  void RequestSystemInfo(std::uint32_t value);
  void SendConfiguration(std::string_view text);
  void SendText(connection::MsgKind kind, std::string_view text);
  void RestartPeerComputer(std::uint32_t value);
  void SubmitSecurityCode(std::string_view typed);
  void CancelSecurityCode();

  // The session's private temporary folder, made on first use (mkdtemp, mode 0700) and deleted
  // with the session without following links. Empty when it cannot be made.
  std::filesystem::path SessionTempFolder();

  // The transports' event handlers; public so tests can play events the real transports raise
  // only over the network.
  void OnCallerEvent(net::CallerEvent event, std::int64_t value);
  void OnListenerEvent(net::ListenerEvent event, std::int64_t value);

 private:
  // Creation steps.
  void StartCaller();
  void StartListener();

  // Transport event helpers.
  void CallerConnected();
  void ListenerConnected();
  void ConnectedCommon();
  void PeerError(std::int64_t code, bool listener);
  void TransportClosed();
  void WaitingStep();
  void Status(std::string_view text);
  void SetConnected(bool connected);
  // Tells the screen the line as the statistics now see it.
  void MeasuredLine();
  void PostSessionEnded(bool restart);
  // Inside a cycle the close waits for the next dispatch, so the connection that is delivering
  // is never freed under it.
  void CloseTransports(bool at_once);
  // Once the peer was told of the end (this side sent its error report), nothing more is
  // awaited: the transports close at the next dispatch, whose close events post the end.
  void PeerTold();
  void CloseOnNextDispatch(bool at_once);

  // Destruction steps.
  void WriteReport();

  // connection::ConnectionHost
  void AppendEndText(std::string_view text) override { end_text_.Append(text); }
  void SetEndText(std::string_view text) override { end_text_.Set(text); }
  void ShowMessage(std::string_view text) override;
  void PeerRestarting() override;
  void AskSecurityCode() override;
  void CloseOwnCodeDisplay() override {}
  void RemoteControlRequested(bool on) override { grant_.PeerRequested(on); }
  void ResetShowPermissionMode() override { SetShowPermissionMode(ShowPermissionMode()); }
  void DirectionStarted(connection::ScreenRole role) override;
  void PeerStateChanged() override { surface_.RefreshPanel(); }
  void RecordingMessage(std::uint32_t value) override { recording_.PeerMessage(value); }
  void RestartComputerMessage(std::uint32_t value) override;
  void RecordingRecheck() override { recording_.Recheck(); }
  void CycleAnswered() override { surface_.RefreshPanel(); }
  void Log(std::string_view line) override;

  // connection::HostState (RemoteControlGranted is public)
  bool WhiteboardAllowsRemoteControl() const override { return true; }
  bool CanBlockInput() const override { return grant_.CanBlockInput(); }
  bool OwnCodeDisplayOpen() const override { return false; }

  // connection::MediationLink
  bool BeginSession() override;

  // PeerLinkOwner
  bool AcceptsConnection(const net::tTransport& transport) override;
  int CycleReceived(net::tConnection& connection, std::span<const std::uint8_t> data) override;
  void ConnectionGone(const net::tConnection& connection) override;
  int RunCycle(net::tConnection& connection, std::span<const std::uint8_t> data);
  void CreateConnection(net::tConnection& connection);

  // RemoteControlGrant::Host
  void StopRemoteInput() override { shower_.SetControlGranted(false); }
  void GrantChanged() override;

  // RecordingControl::Host
  double ConnectionTime() const override { return connection_time_; }
  void SendFullPicture() override { shower_.RestartCapture(); }
  void Queue(connection::tP2PMessage message) override;
  void QueueIfConnected(connection::tP2PMessage message) override;

  SitzungParts parts_;  // first, so the screen it owns outlives everything that calls it
  SessionSurface& surface_;
  const config::TClientProgrammKonfig& konfig_;
  const std::uint32_t session_number_;

  // Stand in while the program gives no screen sharing.
  connection::ScreenShower no_shower_;
  connection::ScreenViewer no_viewer_;
  connection::ScreenShower& shower_;
  connection::ScreenViewer& viewer_;
  const SessionFeatures features_;

  // Peer exchange.
  foundation::SessionCipher cipher_;
  versions::VersionsHolder versions_;
  std::unique_ptr<connection::tClientConnection> client_;
  const net::tConnection* active_ = nullptr;    // the transport connection the peer talks on
  std::vector<connection::tP2PMessage> early_;  // queued before the peer connection existed
  bool in_cycle_ = false;

  // Connection state.
  bool connected_ = false;
  bool session_started_ = false;
  double start_time_ = 0;
  double connection_time_ = 0;
  std::int64_t start_ms_ = 0;
  std::string role_text_;
  std::string transport_kind_;

  // End.
  EndTextBuilder end_text_;
  bool end_posted_ = false;
  bool restart_ = false;
  int end_count_ = 0;
  bool destroying_ = false;
  // Answers of the security code entry hold a weak reference: one that arrives after the
  // session went is dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  platform::Reactor::TimerId close_timer_ = 0;
  bool close_at_once_ = false;
  bool restart_announced_ = false;

  TTLStatistics statistics_;
  std::optional<platform::PrivateTempDir> temp_folder_;
  std::string comment1_, comment2_;
  std::string dots_ = "..";
  std::int64_t last_waiting_step_ms_ = 0;

  // The collaborators, last: they call back into the state above.
  RemoteControlGrant grant_;
  RecordingControl recording_;
  IdlePacing pacing_;
  TransportRace race_;
};

}  // namespace kx::session::sitzung
