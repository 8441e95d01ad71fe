#pragma once
// TMainForm: the order of the program's start and end. The form itself is never seen; its work
// is the start-up (checks, sign-in at the mediation server, creation of the session), the
// messages other parts post to it (MainFormHandle), the hot keys, the end of a session and the
// close of the program. Everything it touches comes in through MainFormParts, so tests drive it
// with fakes and a reactor on a fake clock.
//
// Calling sequence (all on the reactor's thread):
//   TMainForm form(parts);
//   form.FormCreate();      // title, start banner
//   form.FormShow();        // start screen; SplashScreenOver 4000 ms later on the reactor
//   ...reactor runs...      // sign-in, session, posted messages, Timer1 every 1000 ms
//   form.Close();           // or the end of the session closes the form
//   form.FormDestroy();     // frees session and protocol object (also done by the destructor)
//
// Start-up failures (socket layer, offline mode declined, no Internet, proxy, sign-in, session
// creation) show their message or run the end sequence and close the form, which ends the
// program. Exceptions that reach a handler of the form are logged and never shown.
//
// Closing. Until the session exists the form closes at once. From then on FormCloseQuery
// decides: it keeps the panel state and the one-time start pages, asks the session to end and
// allows the close only after the end sequence has run (or when closing without questions).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "config/client_programm_konfig.h"
#include "platform/reactor.h"
#include "session/sitzung/running_session.h"
#include "startup/dialogs.h"
#include "startup/exit_sequence.h"
#include "startup/internet_access.h"
#include "startup/keyboard_state.h"
#include "startup/main_form_handle.h"
#include "startup/main_window.h"
#include "startup/mediation_protocol.h"
#include "startup/proxy_probe.h"
#include "startup/right_hand_panel.h"
#include "startup/shell_opener.h"
#include "startup/start_screen.h"
#include "startup/startup_log.h"
#include "startup/tray_icon.h"

namespace kx::startup {

// Creates the one protocol object (the class an edition registered at program start).
using ProtocolFactory = std::function<std::unique_ptr<MediationProtocol>()>;
// Creates a session for the signed-in protocol object; throws with a message when it cannot.
using SessionFactory =
    std::function<std::unique_ptr<session::sitzung::RunningSession>(MediationProtocol& protocol)>;

// What the main form works with. References must outlive the form; the functions must be set.
struct MainFormParts {
  platform::Reactor& reactor;
  config::TClientProgrammKonfig& konfig;
  StartupLog& log;
  MainWindow& window;
  StartScreen& start_screen;
  RightHandPanel& panel;
  TrayIcon& tray;
  Dialogs& dialogs;
  InternetAccess& internet;
  ProxyProbe& proxy_probe;
  ShellOpener& shell;
  ExitSequence& exit_sequence;
  KeyboardState& keyboard;
  std::function<void()> set_up_rpc_runtime;  // from pgnr, kyac, kycc, kyas, htgv; may throw
  ProtocolFactory create_protocol;
  SessionFactory create_session;
};

class TMainForm {
 public:
  static constexpr std::int64_t kStartDelayMs = 4000;
  static constexpr std::int64_t kTimer1IntervalMs = 1000;
  static constexpr int kF12 = 123;  // virtual key code of F12 in pvkc

  explicit TMainForm(MainFormParts parts);
  ~TMainForm();
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  // The address for other parts' messages; valid from construction, delivering once the form
  // is shown.
  const MainFormHandle& Handle() const { return handle_; }

  void FormCreate();
  // Runs once; later calls (e.g. after the form is re-parented) return at once.
  void FormShow();
  // Closes the main form: through FormCloseQuery once the session exists; when allowed, hides
  // the tray icon, stops the timers and ends the event loop. Calls after the close do nothing.
  void Close();
  // The result is whether the form may close now (see above).
  bool FormCloseQuery();
  // Frees the session and the protocol object (which signs out). Runs once.
  void FormDestroy();

  // The system menu's close: the panel's close request, or the form's close without a panel.
  void SystemCloseRequested();
  // The program's own shutdown (e.g. a termination signal): closes without questions.
  void SetCloseWithoutQuestions() { close_without_questions_ = true; }

  // Where the form's timers and messages run their handlers. Without a queue they run inside
  // the reactor's callback; a window program queues them on its UI loop instead, so that a
  // handler that waits for the user (a start-up question) neither stalls the reactor nor
  // re-enters it. The queue runs each function once, in order, on the reactor's thread.
  using HandlerQueue = std::function<void(std::function<void()>)>;
  void SetHandlerQueue(HandlerQueue queue) { handler_queue_ = std::move(queue); }

  // Called by the session once the peer connection is up; acts once per program run.
  void ShowSessionUI();
  // The protocol object's configuration-complete event.
  void CreateCompartmentForms();
  // Inverts the remote control permission and keeps it as the setting infs.
  void ToggleShowerAllowEvents();

  // The message handlers (also reached through Handle()).
  void HotKeyPressed(int id);
  void WMSessionEnded(bool restart);
  void WMShowServerMessage(const std::string& text);
  void WMTransportConnected();
  void WMPanelSettled();
  void WMDragNotify(int code);

  // ---- State for the program and for tests ----
  session::sitzung::RunningSession* CurrentSession() const { return session_.get(); }
  MediationProtocol* Protocol() const { return protocol_.get(); }
  bool Closed() const { return closed_; }
  // Whether the program ended because the start could not go on (the process's exit status).
  bool StartFailed() const { return start_failed_; }

 private:
  friend class MainFormHandle;

  void Dispatch(const std::function<void(TMainForm&)>& handler);
  void RunHandler(const std::function<void(TMainForm&)>& handler);
  void LogUnhandledException(const char* what);
  void SplashScreenOver();
  void RunStartChecks();
  bool ProxyProbeSucceeded();
  bool CreateSession();
  void Timer1Timer();
  void PollF12();
  void OpenCompartments();
  void EndDialog();
  void FailStart();

  MainFormParts parts_;
  MainFormHandle handle_;
  HandlerQueue handler_queue_;
  bool shown_ = false;
  bool destroyed_ = false;
  bool closed_ = false;
  bool start_failed_ = false;
  bool close_query_installed_ = false;
  bool close_without_questions_ = false;
  bool rpc_runtime_set_up_ = false;
  bool session_ui_shown_ = false;
  bool video_resumed_ = false;
  bool f12_was_down_ = false;
  platform::Reactor::TimerId start_timer_ = 0;
  platform::Reactor::TimerId timer1_ = 0;
  std::unique_ptr<MediationProtocol> protocol_;
  std::unique_ptr<session::sitzung::RunningSession> session_;  // freed before the protocol object
};

}  // namespace kx::startup
