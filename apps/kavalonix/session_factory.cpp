#include "session_factory.h"

#include <QMenu>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "admin/profiles/registered_options.h"
#include "foundation/int_text.h"
#include "log/environment.h"
#include "media/voice/alsa_pcm.h"
#include "media/voice/wav_file_pcm.h"
#include "mediation/protocol/vms_prot_berater.h"
#include "screen/capture/x11/x11_screen_source.h"
#include "screen/control/qt/qt_arrow_display.h"
#include "screen/control/x11/xtest_injector.h"
#include "session/screen/session_screen.h"
#include "session/sitzung/sitzung.h"
#include "sysinfo/qt/report_template_editor_window.h"
#include "sysinfo/report/linux_local_system_data.h"
#include "sysinfo/report/sys_info_report.h"
#include "sysinfo/report/template_xml_reader.h"
#include "sysinfo/session/system_report_feature.h"
#include "sysutil/local_ip.h"
#include "sysutil/program_version.h"
#include "ui/viewer_window.h"

namespace kx::app {
namespace {

// Recordings go to $XDG_DATA_HOME/kavalonix/recordings (~/.local/share/... without it).
std::filesystem::path RecordingDirectory() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && *data != '\0') return std::filesystem::path(data) / "kavalonix/recordings";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".local/share/kavalonix/recordings";
}

// How the participant's input is replayed while this side shows: the user's security key and
// its modifier combinations, shortcut translations, the quiet time after a local pointer move,
// and the pause after input.
screen::control::ReplaySettings ReplaySettingsOf(const config::TClientProgrammKonfig& konfig) {
  using config::BoolKey;
  using config::IntKey;
  screen::control::ReplaySettings settings;
  settings.local_move_quiet_ms = std::max(0, konfig.Get(IntKey::lmsf));
  settings.pause_after_input = konfig.Get(BoolKey::lmod);
  settings.keys.shortcut_translations = konfig.Get(BoolKey::scsi);
  settings.keys.security_key = konfig.Get(IntKey::pvkc);
  settings.keys.security_combinations = static_cast<std::uint16_t>(konfig.Get(IntKey::pmbm));
  return settings;
}

// The consultant's screen sharing: watching goes to a viewer window titled after the session;
// showing shares this program's own X display and replays the participant's input into it
// through XTest, with pointing arrows on the display. Without a display only watching works.
// `view` is set to the viewer window, which lives as long as the screen.
std::shared_ptr<session::screen::SessionScreen> MakeConsultantScreen(
    platform::Reactor& reactor, const platform::MonotonicClock& clock, const std::string& title,
    const screen::control::ReplaySettings& replay, const SessionFactory::LogSink& log,
    ui::ViewerWindow*& view) {
  session::screen::SessionScreen::Devices devices;
  auto window = std::make_unique<ui::ViewerWindow>(QString::fromStdString(title), log);
  view = window.get();
  devices.view = std::move(window);
  try {
    devices.source = std::make_unique<screen::X11ScreenSource>();
    devices.injector = screen::control::XTestInjector::Open("", log);
    devices.arrows = std::make_unique<screen::control::QtArrowDisplay>();
  } catch (const std::runtime_error& e) {
    if (log) log(std::string("Screen: cannot share the own display: ") + e.what());
  }
  auto screen = std::make_shared<session::screen::SessionScreen>(
      clock, [&reactor](std::function<void()> f) { reactor.Post(std::move(f)); },
      std::move(devices), session::screen::SessionScreen::Observer{{}, {}, {}, log});
  screen->SetReplaySettings(replay);
  return screen;
}

// The value of an environment variable, empty when it is not set.
std::string EnvironmentText(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The microphone: a wave file played over and over when KAVALONIX_AUDIO_IN names one (runs
// without a sound card), else the default ALSA capture device.
std::unique_ptr<media::voice::PcmSource> MakeMicrophone() {
  const std::string file = EnvironmentText("KAVALONIX_AUDIO_IN");
  if (!file.empty()) return std::make_unique<media::voice::WavFilePcmSource>(file, true);
  return std::make_unique<media::voice::AlsaPcmSource>();
}

// The speaker: a wave file when KAVALONIX_AUDIO_OUT names one, else the default ALSA device.
std::unique_ptr<media::voice::PcmSink> MakeSpeaker() {
  const std::string file = EnvironmentText("KAVALONIX_AUDIO_OUT");
  if (!file.empty()) return std::make_unique<media::voice::WavFilePcmSink>(file, true);
  return std::make_unique<media::voice::AlsaPcmSink>();
}

// No display: no hot key can be had.
class NoHotKeys final : public platform::HotKeyRegistry {
 public:
  bool Register(int, int, int) override { return false; }
  void Unregister(int) override {}
};

}  // namespace

// The status window as the session's start screen and panel, the prompts for its messages and
// questions. The session calls from inside the reactor's callbacks, so nothing here waits.
class SessionFactory::Surface final : public session::sitzung::SessionSurface {
 public:
  Surface(ui::StatusWindow& window, uikit::Prompts& prompts, std::string title)
      : window_(window), prompts_(prompts), title_(std::move(title)) {}

  void SetStartScreenStatus(const std::string& text) override { window_.AddLine(text); }
  void ShowSessionUI() override {
    if (show_session_ui_) show_session_ui_();
  }
  void TransportConnected() override {
    if (handle_) handle_->PostTransportConnected();
  }
  void ShowMessage(const std::string& text) override {
    window_.AddLine(text);
    prompts_.ShowMessageDialog(
        {text, uikit::MessageDialogType::kInformation, {uikit::MessageButton::kOk}, title_}, {});
  }
  // Asked on the user's own request; where the answer cannot be awaited it is "no".
  bool AskYesNo(const std::string& text, const std::string& caption) override {
    return uikit::RunMessageDialog(prompts_,
                                   {text,
                                    uikit::MessageDialogType::kConfirmation,
                                    {uikit::MessageButton::kYes, uikit::MessageButton::kNo},
                                    caption},
                                   uikit::ModalResult::kNo) == uikit::ModalResult::kYes;
  }
  void AskSecurityCode(std::function<void(std::string)> answered) override {
    prompts_.AskSecurityCode(std::move(answered));
  }

  void Bind(const startup::MainFormHandle& handle, std::function<void()> show_session_ui) {
    handle_.emplace(handle);
    show_session_ui_ = std::move(show_session_ui);
  }

 private:
  ui::StatusWindow& window_;
  uikit::Prompts& prompts_;
  std::string title_;
  std::optional<startup::MainFormHandle> handle_;
  std::function<void()> show_session_ui_;
};

SessionFactory::SessionFactory(platform::Reactor& reactor, const platform::Clock& clock,
                               config::TClientProgrammKonfig& konfig,
                               const net::tAuthTicketStore& tickets, http::HttpContext& http,
                               ui::StatusWindow& window, uikit::Prompts& prompts,
                               const sysutil::SystemFacts& facts, LogSink log)
    : reactor_(reactor),
      clock_(clock),
      konfig_(konfig),
      tickets_(tickets),
      http_(http),
      facts_(facts),
      log_(std::move(log)),
      lookup_(reactor),
      registry_(reactor, clock, lookup_, log_),
      surface_(std::make_unique<Surface>(window, prompts, konfig.Get(config::TextKey::titl))),
      permission_question_(konfig) {
  x11_keys_ = platform::X11HotKeys::Open("", [this](int id) {
    if (handle_) handle_->PostHotKey(id);
  });
  if (x11_keys_) {
    x11_watch_ = reactor_.Watch(x11_keys_->ConnectionFd(), platform::IoEvents::kRead,
                                [this](platform::IoEvents) { x11_keys_->ProcessEvents(); });
  } else {
    no_keys_ = std::make_unique<NoHotKeys>();
  }
  system_report_ = std::make_unique<sysinfo::SystemReportFeature>(
      konfig_.Get(config::IntKey::fsys), !konfig_.Get(config::TextKey::sixl).empty(), log_);
  system_report_window_ = std::make_unique<sysinfo::SysInfoCompartmentWidget>();
  system_report_window_->setWindowTitle(sysinfo::kDefaultReportTitle);
  system_report_window_->setWindowFlag(Qt::Tool);
  // A report arrives while the consultant works in the viewer: the window must not take the keys.
  system_report_window_->setAttribute(Qt::WA_ShowWithoutActivating);
  system_report_window_->SetRequestHandler([this] {
    const std::optional<std::int32_t> flag = system_report_->RequestReport();
    if (flag && send_report_request_) send_report_request_(*flag);
  });
  system_report_window_->Menu().addSeparator();
  system_report_window_->Menu().addAction("Systemdiagnose konfigurieren...",
                                          [this] { EditReportTemplate(); });
  system_report_->SetChangeHandler([this] {
    const sysinfo::SysInfoCompartmentModel& compartment = system_report_->Compartment();
    system_report_window_->Show(compartment);
    system_report_window_->setWindowTitle(QString::fromStdString(compartment.View().title));
    if (compartment.Open() && !system_report_window_->isVisible()) system_report_window_->show();
  });
  profiles::RegisterProgramOptions(options_);
  profiles_ = std::make_unique<profiles::ProfileBook>(options_, konfig_, log_);
  profile_feature_ = std::make_unique<profiles::ProfileSessionFeature>(*profiles_, log_);
  whiteboard_ = std::make_unique<collab::whiteboard::WhiteboardFeature>(log_);
  microphone_ = MakeMicrophone();
  speaker_ = MakeSpeaker();
  voice_ = std::make_unique<media::voice::VoiceFeature>(
      media::voice::VoiceSettings{.visibility = konfig_.Get(config::IntKey::fasb),
                                  .latency_ms = konfig_.Get(config::IntKey::vlat),
                                  .transmit_at_start = !konfig_.Get(config::BoolKey::voia)},
      *microphone_, *speaker_, clock_, log_);
  collab::files::FilesFeature::Settings files;
  files.own_filter = konfig_.Get(config::TextKey::ftdf);
  // Without the confirmation dialog a request is taken only when the setting says no one need
  // be asked; otherwise it is refused.
  files.confirm_arrival = [this](const std::vector<std::string>& lines) {
    return konfig_.Get(config::BoolKey::ftnk) ? std::vector<std::string>{} : lines;
  };
  files.log = log_;
  files.message = log_;
  files_ = std::make_unique<collab::files::FilesFeature>(std::move(files));
  if (konfig_.Get(config::IntKey::fcsb) > 0)
    chat_ = std::make_unique<collab::chat::ChatFeature>(log_);
}

void SessionFactory::EditReportTemplate() {
  std::string current = konfig_.Get(config::TextKey::sixl);
  std::optional<sysinfo::ReportTemplateEditor> editor;
  try {
    editor.emplace(current, std::string(sysinfo::CatalogueTemplate()));
  } catch (const sysinfo::TemplateSyntaxError& error) {
    if (log_) log_(std::string("SysInfo: the stored template cannot be read: ") + error.what());
    editor.emplace("", std::string(sysinfo::CatalogueTemplate()));
  }
  sysinfo::ReportTemplateEditorWindow window(*editor, [this](const std::string& report_template) {
    sysinfo::LinuxLocalSystemData data(facts_, log::ProcessEnvironment, std::nullopt);
    return sysinfo::MakeReport(report_template, data, log_);
  });
  const bool accepted = window.exec() == QDialog::Accepted;
  if (accepted) konfig_.Set(config::TextKey::sixl, editor->Result(true));
}

void SessionFactory::PrepareProfiles(mediation::tSMProt& protocol) {
  // The configuration is complete once signed in: what it left out stays locked.
  profiles_->BuildStandardProfile();
  if (const auto* berater = dynamic_cast<const mediation::TVMSProtBerater*>(&protocol)) {
    profiles_->TakeServerProfiles(berater->ServerProfiles());
  }
  const std::string chosen = konfig_.Get(config::TextKey::prof);
  if (!chosen.empty() && profiles_->SelectProfile(chosen) && log_) {
    log_("Profile selected:<tab>" + chosen);
  }
}

SessionFactory::~SessionFactory() {
  if (x11_watch_ != 0) reactor_.Unwatch(x11_watch_);
}

std::unique_ptr<session::sitzung::RunningSession> SessionFactory::Create(
    mediation::tSMProt& protocol, const startup::MainFormHandle& handle,
    std::function<void()> show_session_ui) {
  handle_.emplace(handle);
  files_->BeginSession(protocol.session_number, protocol.session_key);
  surface_->Bind(handle, std::move(show_session_ui));
  PrepareProfiles(protocol);
  const sysutil::VersionNumbers version = sysutil::OwnVersionNumbers();
  const std::string title = protocol.session_title.empty()
                                ? "Sitzung " + foundation::IntToStr(protocol.session_number)
                                : protocol.session_title;
  ui::ViewerWindow* view = nullptr;
  const std::shared_ptr<session::screen::SessionScreen> screen =
      MakeConsultantScreen(reactor_, clock_, title, ReplaySettingsOf(konfig_), log_, view);
  // Drawing with a pen or the eraser keeps every mouse move; the feature outlives the screen,
  // so it reaches the view only while the screen exists.
  whiteboard_->SetFreehandListener(
      [alive = std::weak_ptr<session::screen::SessionScreen>(screen), view](bool freehand) {
        if (alive.lock()) view->Input().SetWhiteboardTakesPointer(freehand);
      });
  session::sitzung::SitzungParts parts{
      .reactor = reactor_,
      .registry = registry_,
      .clock = clock_,
      .random = random_,
      .konfig = konfig_,
      .protocol = protocol,
      .tickets = tickets_,
      .hot_keys = x11_keys_ ? static_cast<platform::HotKeyRegistry&>(*x11_keys_) : *no_keys_,
      .surface = *surface_,
      .post_session_ended = [handle](bool restart) { handle.PostSessionEnded(restart); },
      .log = log_,
      .shower = screen,
      .viewer = screen,
      .permission = &permission_question_,
      .features = {system_report_.get(), profile_feature_.get(), whiteboard_.get(), voice_.get(),
                   files_.get(), chat_.get()},
      .options = {}};
  parts.options.listen_address =
      sysutil::DirectListenAddress(facts_, konfig_.Get(config::TextKey::macf));
  parts.options.own_version = {version.major, version.minor, version.release, version.build};
  parts.options.version_text = sysutil::VersionText(version);
  parts.options.recording_directory = RecordingDirectory();
  parts.options.tunnel.emplace(net::tunnel::TunnelClientSetup{
      http_, tunnel_values_, random_, konfig_.Get(config::IntKey::peks) == 3});
  auto session = std::make_unique<session::sitzung::tSitzung>(std::move(parts));
  // The session owns the screen, so the query never runs after the session went.
  screen->SetGrantQuery([s = session.get()] { return s->RemoteControlGranted(); });
  send_report_request_ = [s = session.get(), alive = std::weak_ptr(screen)](std::int32_t flag) {
    if (!alive.expired()) s->RequestSystemInfo(static_cast<std::uint32_t>(flag));
  };
  return session;
}

}  // namespace kx::app
