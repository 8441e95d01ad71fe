// kavalonix: the consultant's program (kavalonix --help lists what it takes).
//
// The command line is read before Qt starts, so --help, --version and a wrong option are
// answered without a display.
// Unit initialisation first (deployment, settings store, configuration, log writer, HTTP
// client); a failure there is reported on standard error and, when there is a screen, in a
// message box, and the program ends with status 1. Then the main form runs the start-up on the
// reactor, which Qt's event loop drives. The status is 1 when the start could not go on.

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "collab/chat/qt/chat_widget.h"
#include "interim_stand_ins.h"
#include "linux_internet_access.h"
#include "mediation/protocol/vms_prot_berater_duo.h"
#include "platform/program/command_line.h"
#include "platform/qt/reactor_qt_bridge.h"
#include "platform/reactor.h"
#include "platform/stop_signals.h"
#include "platform/system_clock.h"
#include "protocol_glue.h"
#include "remote_control_option.h"
#include "runtime/program_runtime.h"
#include "runtime_startup_log.h"
#include "session_factory.h"
#include "startup/browser_shell_opener.h"
#include "startup/logging_exit_sequence.h"
#include "startup/main_form.h"
#include "sysutil/detached_process_launcher.h"
#include "sysutil/linux_system_facts.h"
#include "sysutil/open_in_browser.h"
#include "sysutil/program_file.h"
#include "ui/dialogs/kx_dialog.h"
#include "ui/dialogs/qt_prompts.h"
#include "ui/prompt_dialogs.h"
#include "ui/qt_main_window.h"
#include "ui/skin/skin_images.h"
#include "ui/status_window.h"
#include "ui/tray/kx_tray_icon.h"
#include "uikit/built_in_skin_sheet.h"
#include "uikit/skin_sheet_choice.h"
#include "uikit/tray_menu.h"

namespace {

using namespace kx;
namespace program = platform::program;

constexpr program::OptionInfo kOptions[] = {
    {"--deployment", "FILE",
     "the deployment file (default: $KAVALONIX_DEPLOYMENT, else the"
     " program's path with .deployment)"},
    // Two of Qt's own options, which Qt takes with one dash or two.
    {"--platform", "NAME", "Qt's platform plug-in (xcb, offscreen)"},
    {"--display", "DISPLAY", "the X display instead of $DISPLAY"},
};

constexpr program::ProgramInfo kProgram{
    "kavalonix",
    "[--deployment FILE] [-TPort=N] [-HPort=N] [-P=PASSWORD] [key:value ...]",
    "The consultant's program: signs in at the mediation service and runs remote-support\n"
    "sessions. Its settings come from the deployment file, the INI file beside the program,\n"
    "the settings store and the command line; Qt's other options (-style, -geometry, ...) are\n"
    "taken as well.",
    kOptions,
    static_cast<std::size_t>(-1),
    "Operands: -TPort=N and -HPort=N set the TCP and HTTP ports of the direct listener, -P=\n"
    "the sign-in password; key:value entries set configuration keys (docs/configuration.md)."};

// A failure before the main form exists, framed with the built-in sheet (the setting kchl may
// not be readable yet). Without a screen (offscreen or minimal platform) no one could answer a
// message box, so the text goes to standard error only.
int ReportStartFailure(const std::string& title, const std::string& message) {
  std::cerr << "kavalonix: " << message << std::endl;
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) {
    const ui::SkinImages images(uikit::BuiltInSkinSheet());
    ui::TkxDialog::SetSkinImages(&images);
    ui::QtPrompts prompts(title, {}, {});
    ui::PromptDialogs(prompts, title).ShowWarning(message);
    ui::TkxDialog::SetSkinImages(nullptr);
  }
  return 1;
}

std::optional<std::string> Environment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

int main(int argc, char** argv) {
  // SIGTERM and SIGINT arrive as a readable descriptor on the reactor, so the program ends
  // through its own close (signing out at the mediation server) instead of being killed.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto read = program::ReadCommandLine(kProgram, arguments, std::cout, std::cerr);
  if (const int* status = std::get_if<int>(&read)) return *status;

  const platform::StopSignals stop_signals;  // before any thread starts
  const platform::UniqueFd stop_descriptor = stop_signals.OpenDescriptor();
  QApplication application(argc, argv);  // takes Qt's own arguments out of argv
  platform::SystemClock clock;
  sysutil::LinuxSystemFacts facts;

  runtime::ProgramStart start;
  start.program_path = facts.ProgramFilePath().value_or(argv[0]);
  // What Qt left, with "--deployment FILE" joined into the one word the deployment reader takes.
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--deployment" && i + 1 < argc) {
      start.arguments.push_back(std::string("--deployment=") + argv[++i]);
    } else {
      start.arguments.emplace_back(argv[i]);
    }
  }
  start.environment = &Environment;
  std::unique_ptr<runtime::ProgramRuntime> runtime;
  try {
    runtime = std::make_unique<runtime::ProgramRuntime>(std::move(start), facts, clock);
  } catch (const std::exception& e) {
    return ReportStartFailure("Kavalonix", e.what());
  }
  config::TClientProgrammKonfig& konfig = runtime->Konfig();
  const std::string title = konfig.Get(config::TextKey::titl);

  // Every dialog wears the skin: the sheet kchl names, or the built-in one.
  const uikit::SkinSheetChoice sheet =
      uikit::ChooseSkinSheet(konfig.Get(config::TextKey::kchl), uikit::BuiltInSkinSheet());
  if (sheet.log_line) runtime->Logger().Log(*sheet.log_line);
  const ui::SkinImages skin(sheet.sheet);
  ui::TkxDialog::SetSkinImages(&skin);

  platform::Reactor reactor(clock);
  platform::ReactorQtBridge bridge(reactor);
  // Dialogs open from reactor callbacks without waiting; flows that wait run on Qt's loop.
  ui::QtPrompts prompts(
      title, [&reactor] { return reactor.Dispatching(); },
      [&runtime](std::string_view line) { runtime->Logger().Log(line); });

  ui::StatusWindow window;
  startup::LoggingExitSequence* exit_texts = nullptr;  // set below, before any sign-in
  app::ProtocolGlue glue(&mediation::TVMSProtBeraterDUO::Create, konfig, facts, clock, window,
                         prompts, runtime->Logger(),
                         [&exit_texts](std::string text, std::string link) {
                           if (exit_texts)
                             exit_texts->SetExitText(std::move(text), std::move(link));
                         });
  if (glue.LoadHttp() < http::HttpContext::kLibraryLevel) {
    return ReportStartFailure(
        title, title +
                   " kann auf diesem Computer nicht ausgeführt werden,\r\nda eine benötigte "
                   "Systemkomponente nicht vorhanden ist.\r\nInstallieren Sie bitte den "
                   "Internet Explorer 4.0 oder eine neuere Version.");
  }

  app::RuntimeStartupLog log(*runtime);
  ui::PromptDialogs dialogs(prompts, title);
  ui::QtMainWindow main_window(window);
  startup::TMainForm* form_to_close = nullptr;  // the tray's "Beenden", once the form exists
  ui::TKX_TrayIcon tray(
      window, uikit::TrayTipText(title, konfig.Get(config::TextKey::prod)),
      [&form_to_close] {
        if (form_to_close) form_to_close->Close();
      },
      [&log](std::string_view line) { log.Log(line); });
  window.SetContextMenuHandler([&tray](QPoint at) { tray.PopUpMenu(at); });
  app::LinuxInternetAccess internet;
  app::DirectOnlyProxyProbe proxy_probe([&log](std::string_view line) { log.Log(line); });
  sysutil::DetachedProcessLauncher launcher;
  startup::BrowserShellOpener shell(launcher);
  // After a stop signal nobody is there to answer a dialog: the end message is only listed.
  bool stop_requested = false;
  startup::LoggingExitSequence exit_sequence(
      [&log](std::string_view line) { log.Log(line); },
      [&dialogs, &window, &stop_requested](const std::string& message) {
        window.AddLine(message);
        if (!stop_requested) dialogs.ShowInformation(message);
      },
      [&facts] {
        const auto path = facts.ProgramFilePath();
        return path ? sysutil::RemoveProgramFile(*path)
                    : std::make_error_code(std::errc::no_such_file_or_directory);
      });
  exit_texts = &exit_sequence;
  app::NoKeyboardState keyboard;
  app::SessionFactory sessions(reactor, clock, konfig, glue.Tickets(), glue.Http(), window, prompts,
                               facts, [&log](std::string_view line) { log.Log(line); });

  // The widget goes before the chat's model, which the factory owns: it is deleted first, and
  // deleting a child takes it out of the window.
  std::unique_ptr<collab::chat::ChatWidget> chat_widget;
  if (collab::chat::ChatFeature* chat = sessions.Chat()) {
    // A click on a link in the history opens web and FTP addresses only.
    static constexpr std::string_view kChatLinkSchemes[] = {"http://", "https://", "ftp://"};
    chat_widget = std::make_unique<collab::chat::ChatWidget>(
        chat->Model(), [&launcher](const std::string& link) {
          sysutil::OpenInBrowser(link, launcher, kChatLinkSchemes);
        });
    chat_widget->SetChatAllowed(konfig.Get(config::BoolKey::chat));
    window.AddCompartment(startup::Compartment::kChat, chat_widget.get(),
                          [chat](bool open) { chat->Model().SetPanelOpen(open); });
  }

  std::unique_ptr<startup::TMainForm> form;
  form = std::make_unique<startup::TMainForm>(startup::MainFormParts{
      reactor, konfig, log, main_window, window, window, tray, dialogs, internet, proxy_probe,
      shell, exit_sequence, keyboard, [&glue] { glue.SetUpRpcRuntime(); },
      [&glue, &form] { return glue.CreateProtocol(form->Handle()); },
      // The glue hands out the object behind the start-up's view of it.
      [&form, &glue, &sessions](startup::MediationProtocol&) {
        return sessions.Create(glue.Protocol(), form->Handle(), [&form] { form->ShowSessionUI(); });
      }});
  const app::RemoteControlOption remote_control(sessions.Options(),
                                                [&form] { return form->CurrentSession(); });
  form->SetHandlerQueue(
      [](std::function<void()> handler) { QTimer::singleShot(0, qApp, std::move(handler)); });
  form_to_close = form.get();
  window.SetSystemCloseHandler([&form] { form->SystemCloseRequested(); });
  window.SetCloseHandler([&form] { form->Close(); });
  window.SetShowKeyHandler([&form] {
    const session::sitzung::RunningSession* session = form->CurrentSession();
    if (session && session->IsShowing()) form->ToggleShowerAllowEvents();
  });

  if (stop_descriptor.Valid()) {
    reactor.Watch(stop_descriptor.Get(), platform::IoEvents::kRead, [&](platform::IoEvents) {
      platform::StopSignals::Drain(stop_descriptor.Get());
      log.Log("Stop signal received");
      stop_requested = true;
      form->SetCloseWithoutQuestions();
      form->Close();
    });
  }

  form->FormCreate();
  form->FormShow();
  application.exec();
  const bool failed = form->StartFailed();
  form->FormDestroy();
  ui::TkxDialog::SetSkinImages(nullptr);
  return failed ? 1 : 0;
}
