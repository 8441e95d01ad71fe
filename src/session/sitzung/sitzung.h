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
#include "net/caller/caller_transport.h"
#include "net/log_sink.h"
#include "net/socket_registry.h"
#include "net/transport/auth_ticket_store.h"
#include "net/transport/listener_transport.h"
#include "net/tunnel/chain_table.h"
#include "platform/clock.h"
#include "platform/private_temp_dir.h"
#include "platform/reactor.h"
#include "platform/secure_random.h"
#include "platform/x11_input/hot_key_registry.h"
#include "session/connection/client_connection.h"
#include "session/connection/connection_host.h"
#include "session/connection/mediation_link.h"
#include "session/connection/record_sink.h"
#include "session/connection/screen_shower.h"
#include "session/connection/screen_viewer.h"
#include "session/connection/session_functions.h"
#include "session/recording/session_stream_writer.h"
#include "session/recording/session_stream_writer_must_data.h"
#include "session/sitzung/function_modules.h"
#include "session/sitzung/peer_link.h"
#include "session/sitzung/session_surface.h"
#include "session/sitzung/tl_statistics.h"
#include "session/versions/versions_holder.h"
#include "startup/session.h"

namespace kx::session::sitzung {

// Values the program decides rather than the settings.
struct SitzungOptions {
  // The direct listener (ptpb): where it listens. Port 0 lets the system choose; listen_http
  // false opens no HTTP port.
  std::string listen_address = "0.0.0.0";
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
  FunctionModules modules;
  SitzungOptions options;
};

class tSitzung final : public startup::Session,
                       private connection::ConnectionHost,
                       private connection::MediationLink,
                       private connection::RecordSink,
                       private PeerLinkOwner {
 public:
  // The end text of caller event 16.
  static constexpr std::string_view kUnusableSystemText =
      "Das Programm kann in Ihrer Systemumgebung nicht betrieben werden. \r\nBitte teilen Sie dies "
      "Ihrem Berater mit, er wird eine L\xC3\xB6sung f\xC3\xBCr das Problem suchen.\r\nTCP:  "
      "\r\nHTTP: ";
  static constexpr std::int64_t kWaitingStepMs = 500;

  // Creates and starts the transports. Throws std::runtime_error when the protocol object has
  // no connection data or the calling transport cannot be made.
  explicit tSitzung(SitzungParts parts);
  ~tSitzung() override;
  tSitzung(const tSitzung&) = delete;
  tSitzung& operator=(const tSitzung&) = delete;

  // ---- startup::Session ----
  std::string EndText() const override { return end_text_; }
  // The end was posted: the exit sequence judges the end text then.
  bool EndFlag() const override { return end_posted_; }
  bool RemoteControlGranted() const override;
  void SetRemoteControl(bool granted) override { SetRemoteControl(granted, false); }
  bool IsShowing() const override;
  bool IsWatching() const override;
  void ResetShowMode() override {}
  void CloseSessionDialogs() override;
  void EndSession() override;
  bool HasRecordingWriter() const override { return writer_ != nullptr; }
  void FinishRecording() override { StopRecording(); }
  // The main form cuts both texts to their length.
  void SetCommentBuffers(const std::string& first, const std::string& second) override {
    comment1_ = first;
    comment2_ = second;
  }
  void ResumeVideoPreview() override;
  void CancelRunningTransfer() override;
  void PauseScreenUpdates() override {}
  void ResumeScreenUpdates() override {}
  void LeaveViewerDragMode() override {}
  void FinishViewerDrop() override {}

  // ---- State ----
  bool IsConnected() const { return connected_; }
  bool SessionStarted() const { return session_started_; }
  const std::string& RoleText() const { return role_text_; }
  const std::string& TransportKind() const { return transport_kind_; }
  int EndCount() const { return end_count_; }
  bool EndPosted() const { return end_posted_; }
  const net::tCallerTransport* Caller() const { return caller_.get(); }
  const net::tListenerTransport* Listener() const { return listener_.get(); }
  const TTLStatistics& Statistics() const { return statistics_; }
  const connection::tClientConnection* Connection() const { return client_.get(); }
  const recording::tSessionStreamWriter* RecordingWriter() const { return writer_.get(); }
  const std::string& PeerDisplayName() const;
  bool ShowPermissionMode() const { return show_permission_mode_; }

  // ---- Remote control ----
  // grant: true grants, false withdraws; ask: the permission dialog may be shown first.
  void SetRemoteControl(bool grant, bool ask);
  void SetShowPermissionMode(bool value);
  void SendRemoteControlRequest(bool value);
  bool PeerGrantsRemoteControl() const;
  bool FileTransferFeatureActive() const;
  void SetInputBlockingPossible(bool value) { can_block_input_ = value; }
  void SendPermissions();
  void SendFeatures(std::uint32_t features);

  // ---- Recording ----
  // Starts (or resumes) recording; only while connected. Throws std::runtime_error
  // ("Write session stream file '<path>': Failed\r\nSession Aborted") when the file cannot be made.
  void StartRecording();
  void StopRecording();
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
  void OnCallerEvent(int event, std::int64_t value);
  void OnListenerEvent(int event, std::int64_t value);

 private:
  // Creation steps.
  void CreateCaller();
  void CreateListener();
  void RegisterHook(net::tTransport& transport);

  // Transport event helpers.
  void CallerConnected();
  void ListenerConnected();
  void ConnectedCommon();
  void PeerError(std::int64_t code, bool listener);
  void SocketError(std::int64_t code);
  void TransportClosed();
  void WaitingStep();
  void Status(const std::string& text);
  void SetConnected(bool connected);
  // Tells the screen the line as the statistics now see it.
  void MeasuredLine();
  void PostSessionEnded(bool restart);
  // Closes both transports, gracefully before the third end request. Inside a cycle the close
  // waits for the next dispatch, so the connection that is delivering is never freed under it.
  void CloseTransports(bool at_once);
  // Once the peer was told of the end (this side sent its error report), nothing more is
  // awaited: the transports close at the next dispatch, whose close events post the end.
  void PeerTold();
  void CloseOnNextDispatch(bool at_once);
  void Queue(connection::tP2PMessage message);

  // Destruction steps.
  void WriteReport();

  // Recording helpers.
  void OnWriterState(recording::RecordingState state);

  // connection::ConnectionHost
  void AppendEndText(std::string_view text) override { end_text_ += text; }
  void SetEndText(std::string_view text) override { end_text_ = text; }
  void ShowMessage(std::string_view text) override;
  void PeerRestarting() override;
  void AskSecurityCode() override { surface_.AskSecurityCode(); }
  bool OwnCodeDisplayOpen() const override { return false; }
  void CloseOwnCodeDisplay() override {}
  bool WhiteboardAllowsRemoteControl() const override { return true; }
  bool CanBlockInput() const override { return can_block_input_; }
  void RemoteControlRequested(bool on) override;
  void ResetShowPermissionMode() override { SetShowPermissionMode(show_permission_mode_); }
  void DirectionStarted(connection::ScreenRole role) override;
  void PeerStateChanged() override { surface_.RefreshPanel(); }
  void RecordingMessage(std::uint32_t value) override;
  void RestartComputerMessage(std::uint32_t value) override;
  void RecordingRecheck() override;
  void CycleAnswered() override { surface_.RefreshPanel(); }
  void Log(std::string_view line) override;

  // connection::MediationLink
  bool BeginSession() override;

  // connection::RecordSink
  void RecordToRecorder(std::span<const std::uint8_t> data, bool must_data, std::uint8_t kind,
                        int role, int direction) override;

  // PeerLinkOwner
  bool AcceptsConnection(const net::tTransport& transport) override;
  int CycleReceived(net::tConnection& connection, std::span<const std::uint8_t> data) override;
  void ConnectionGone(const net::tConnection& connection) override;
  int RunCycle(net::tConnection& connection, std::span<const std::uint8_t> data);
  void RunPausedCycle();
  void StartPauseTimer(std::int64_t ms);
  void EndPauseEarly();
  void DropPausedCycle();

  SitzungParts parts_;  // first, so the screen it owns outlives everything that calls it
  SessionSurface& surface_;
  const config::TClientProgrammKonfig& konfig_;
  const std::uint32_t session_number_;

  // The empty modules stand in for those the program does not give.
  connection::ScreenShower no_shower_;
  connection::ScreenViewer no_viewer_;
  ParticipantList no_participants_;
  PermissionDialog no_permission_;
  VideoForm no_video_;
  SessionDialogs no_dialogs_;
  connection::ChatFunctions chat_;
  connection::FileFunctions files_;
  connection::VoiceFunctions voice_;
  connection::VideoFunctions video_functions_;
  connection::SystemInfoFunctions system_info_;
  connection::WhiteboardFunctions whiteboard_;
  connection::ScreenShower& shower_;
  connection::ScreenViewer& viewer_;
  ParticipantList& participants_;
  PermissionDialog& permission_;
  VideoForm& video_;
  SessionDialogs& dialogs_;

  // Peer exchange.
  foundation::SessionCipher cipher_;
  versions::VersionsHolder versions_;
  recording::tSessionStreamWriterMustData must_data_;
  std::unique_ptr<connection::tClientConnection> client_;
  const net::tConnection* active_ = nullptr;    // the transport connection the peer talks on
  std::vector<connection::tP2PMessage> early_;  // queued before the peer connection existed
  bool in_cycle_ = false;
  bool replayed_ = false;  // the must-data records went into the current writer
  // A peer's cycle that came after an idle one waits here for its pause to end.
  net::tConnection* paused_connection_ = nullptr;
  std::vector<std::uint8_t> paused_cycle_;
  platform::Reactor::TimerId pause_timer_ = 0;

  // Connection state.
  bool connected_ = false;
  bool switching_ = false;
  bool session_started_ = false;
  double start_time_ = 0;
  double connection_time_ = 0;
  std::int64_t start_ms_ = 0;

  // Transports.
  std::unique_ptr<net::tunnel::ChainTable> chains_;
  std::unique_ptr<net::tCallerTransport> caller_;
  std::unique_ptr<net::tListenerTransport> listener_;
  std::string role_text_;
  std::string transport_kind_;

  // End.
  std::string end_text_;
  bool end_posted_ = false;
  bool restart_ = false;
  int end_count_ = 0;
  bool destroying_ = false;
  platform::Reactor::TimerId close_timer_ = 0;
  bool close_at_once_ = false;

  // Permissions.
  bool remote_control_granted_ = false;
  bool show_permission_mode_ = false;
  bool can_block_input_ = false;
  bool restart_announced_ = false;

  TTLStatistics statistics_;
  std::unique_ptr<recording::tSessionStreamWriter> writer_;
  bool applying_peer_recording_ = false;

  std::optional<platform::PrivateTempDir> temp_folder_;
  std::string comment1_, comment2_;
  std::string dots_ = "..";
  std::int64_t last_waiting_step_ms_ = 0;
};

}  // namespace kx::session::sitzung
