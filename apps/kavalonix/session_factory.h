#pragma once
// Makes the session object (session::sitzung::tSitzung) for the start-up, with what it borrows
// for the whole program run: the socket registry and its name look-up, the hot keys (grabbed on
// the X display when there is one), the status window as the session's start screen and panel,
// the HTTP client for the relay's tunnel ways, the prompts for the session's messages and
// questions, and the remote-control question (its remembered
// answer holds for the program run). Each session gets its own screen sharing (its viewer window
// and the own display's capture), which goes with it. Main thread only; the factory must outlive
// every session it makes.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "admin/profiles/option_registry.h"
#include "admin/profiles/profile_book.h"
#include "admin/profiles/session/profile_session_feature.h"
#include "collab/chat/chat_feature.h"
#include "collab/files/files_feature.h"
#include "collab/whiteboard/whiteboard_feature.h"
#include "config/client_programm_konfig.h"
#include "http/http_context.h"
#include "media/voice/pcm_devices.h"
#include "media/voice/voice_feature.h"
#include "mediation/protocol/sm_prot.h"
#include "net/socket_registry.h"
#include "net/thread_name_lookup.h"
#include "net/transport/auth_ticket_store.h"
#include "net/tunnel/tunnel_values.h"
#include "platform/clock.h"
#include "platform/reactor.h"
#include "platform/system_random.h"
#include "platform/x11_input/hot_key_registry.h"
#include "platform/x11_input/x11_hot_keys.h"
#include "session/sitzung/running_session.h"
#include "startup/main_form_handle.h"
#include "sysinfo/qt/sys_info_compartment_widget.h"
#include "sysinfo/session/system_report_feature.h"
#include "sysutil/system_facts.h"
#include "ui/dialogs/remote_allowed_dialog.h"
#include "ui/status_window.h"
#include "uikit/prompts.h"

namespace kx::app {

class SessionFactory {
 public:
  using LogSink = std::function<void(std::string_view line)>;

  // Every reference must outlive the factory.
  SessionFactory(platform::Reactor& reactor, const platform::Clock& clock,
                 config::TClientProgrammKonfig& konfig, const net::tAuthTicketStore& tickets,
                 http::HttpContext& http, ui::StatusWindow& window, uikit::Prompts& prompts,
                 const sysutil::SystemFacts& facts, LogSink log);
  ~SessionFactory();

  // The live options of the program run, for what follows them.
  profiles::OptionRegistry& Options() { return options_; }

  // A session for the signed-in protocol object; its end goes to the main form through handle,
  // and show_session_ui is the main form's ShowSessionUI. Before it, the profiles are brought up
  // to the sign-in: the standard profile (once), the server's profiles, and the profile the
  // setting prof names is applied. Throws when the session cannot start.
  std::unique_ptr<session::sitzung::RunningSession> Create(mediation::tSMProt& protocol,
                                                           const startup::MainFormHandle& handle,
                                                           std::function<void()> show_session_ui);

  // The chat of every session, or null when the configuration has no chat compartment.
  collab::chat::ChatFeature* Chat() { return chat_.get(); }

 private:
  class Surface;

  void PrepareProfiles(mediation::tSMProt& protocol);
  // "Systemdiagnose konfigurieren...": edits the template setting sixl, with a preview from this
  // computer's data.
  void EditReportTemplate();

  platform::Reactor& reactor_;
  const platform::Clock& clock_;
  config::TClientProgrammKonfig& konfig_;
  const net::tAuthTicketStore& tickets_;
  http::HttpContext& http_;
  const sysutil::SystemFacts& facts_;
  LogSink log_;
  net::tunnel::TunnelValues tunnel_values_;
  net::ThreadNameLookup lookup_;
  net::SocketRegistry registry_;
  platform::SystemRandom random_;
  std::unique_ptr<platform::X11HotKeys> x11_keys_;
  platform::Reactor::WatchId x11_watch_ = 0;
  std::unique_ptr<platform::HotKeyRegistry> no_keys_;
  std::optional<startup::MainFormHandle> handle_;  // where hot-key presses go
  std::unique_ptr<Surface> surface_;
  ui::RemoteAllowedQuestion permission_question_;
  // The participant's system report, shown in a window of its own until the status window has
  // compartments. A request goes to the running session while its screen is alive (the session
  // owns the screen, so an expired screen means the session is gone).
  std::unique_ptr<sysinfo::SystemReportFeature> system_report_;
  std::unique_ptr<sysinfo::SysInfoCompartmentWidget> system_report_window_;
  std::function<void(std::int32_t flag)> send_report_request_;
  // The live options and profiles of the program run; the feature carries them to the peer.
  profiles::OptionRegistry options_;
  std::unique_ptr<profiles::ProfileBook> profiles_;
  std::unique_ptr<profiles::ProfileSessionFeature> profile_feature_;
  // Drawing on the participant's screen; its compartment has no window yet.
  std::unique_ptr<collab::whiteboard::WhiteboardFeature> whiteboard_;
  // Voice through the user's default ALSA devices, or through wave files for scripted runs
  // (KAVALONIX_AUDIO_IN, KAVALONIX_AUDIO_OUT); its compartment has no window yet.
  std::unique_ptr<media::voice::PcmSource> microphone_;
  std::unique_ptr<media::voice::PcmSink> speaker_;
  std::unique_ptr<media::voice::VoiceFeature> voice_;
  // File transfer; its panel and confirmation dialog have no window yet.
  std::unique_ptr<collab::files::FilesFeature> files_;
  // The chat, when its compartment is configured (fcsb above 0).
  std::unique_ptr<collab::chat::ChatFeature> chat_;
};

}  // namespace kx::app
