/*
 * Test doubles for the startup code's interfaces. Most of them hold a reference to a Journal owned
 * by the test and append a fixed tag for each call, so that Journal must outlive every fake built
 * on it. Their queries return public fields that a test sets beforehand to steer the code under
 * test. FakeProxyProbe and FakeKeyboard keep no journal, so a test steers and inspects them only
 * through their own fields. FakeSession works through a shared SessionState. Both its destructor
 * and FakeProtocol's leave a journal entry, which shows in the order of entries when their owner
 * released them.
 */
#pragma once
// Fakes of the main form's parts. Each records its calls, in order, in one shared journal, so a
// test can check both what happened and in which order ("screen.Close" before
// "dialog.Warning:...").

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "startup/dialogs.h"
#include "startup/exit_sequence.h"
#include "startup/internet_access.h"
#include "startup/keyboard_state.h"
#include "startup/main_window.h"
#include "startup/mediation_protocol.h"
#include "startup/proxy_probe.h"
#include "startup/right_hand_panel.h"
#include "session/sitzung/running_session.h"
#include "startup/shell_opener.h"
#include "startup/start_screen.h"
#include "startup/startup_log.h"
#include "startup/tray_icon.h"

namespace kx::startup::fakes {

using Journal = std::vector<std::string>;

// Lines passed to Log go into the lines vector and not the journal, so ordering checks only see
// the banner and session-part calls.
class FakeLog final : public StartupLog {
 public:
  explicit FakeLog(Journal& j) : j_(j) {}
  void Log(std::string_view line) override { lines.emplace_back(line); }
  void WriteStartBanner() override { j_.push_back("log.Banner"); }
  void StartSessionPart() override { j_.push_back("log.SessionPart"); }
  std::vector<std::string> lines;

 private:
  Journal& j_;
};

class FakeWindow final : public MainWindow {
 public:
  explicit FakeWindow(Journal& j) : j_(j) {}
  void SetTitle(const std::string& t) override { j_.push_back("window.Title:" + t); }
  void BringToForeground() override { j_.push_back("window.Foreground"); }
  void Close() override { j_.push_back("window.Close"); }

 private:
  Journal& j_;
};

class FakeStartScreen final : public StartScreen {
 public:
  explicit FakeStartScreen(Journal& j) : j_(j) {}
  void Show() override { j_.push_back("screen.Show"); }
  void Close() override { j_.push_back("screen.Close"); }

 private:
  Journal& j_;
};

// Every query answers from a public field, and all the flags start true, so a test flips only the
// one condition it wants to exercise.
class FakePanel final : public RightHandPanel {
 public:
  explicit FakePanel(Journal& j) : j_(j) {}
  bool Exists() const override { return exists; }
  void Initialise() override { j_.push_back("panel.Initialise"); }
  void MakeVisible() override { j_.push_back("panel.Visible"); }
  void Reset() override { j_.push_back("panel.Reset"); }
  void SetCompartmentOpen(Compartment c, bool open) override {
    // The compartment is logged by its integer value, so a compartment whose value is 2 gives
    // "panel.Compartment:2:open".
    j_.push_back("panel.Compartment:" + std::to_string(static_cast<int>(c)) +
                 (open ? ":open" : ":closed"));
  }
  bool VoiceUsable() const override { return voice_usable; }
  void ShowSessionNumber(const std::string& n) override { j_.push_back("panel.Number:" + n); }
  bool SlideInFinished() const override { return slide_in_finished; }
  bool Extended() const override { return extended; }
  // Key presses are only counted, never journaled, so repeated presses do not clutter the order
  // checks.
  void ShowKeyPressed() override { ++show_key_presses; }
  void CloseRequest() override { j_.push_back("panel.CloseRequest"); }
  void RefreshFileTransfer() override { j_.push_back("panel.RefreshFileTransfer"); }

  bool exists = true;
  bool voice_usable = true;
  bool slide_in_finished = true;
  bool extended = true;
  int show_key_presses = 0;

 private:
  Journal& j_;
};

class FakeTray final : public TrayIcon {
 public:
  explicit FakeTray(Journal& j) : j_(j) {}
  void Show() override { j_.push_back("tray.Show"); }
  void Hide() override { j_.push_back("tray.Hide"); }

 private:
  Journal& j_;
};

class FakeDialogs final : public Dialogs {
 public:
  explicit FakeDialogs(Journal& j) : j_(j) {}
  void ShowWarning(const std::string& t) override { j_.push_back("dialog.Warning:" + t); }
  void ShowError(const std::string& t) override { j_.push_back("dialog.Error:" + t); }
  // The question is recorded before the preset answer is returned, so a test sees the prompt even
  // when it answers no.
  bool AskYesNo(const std::string& t) override {
    j_.push_back("dialog.YesNo:" + t);
    return answer_yes;
  }
  void ShowCommentDialog() override { j_.push_back("dialog.Comment"); }

  bool answer_yes = true;

 private:
  Journal& j_;
};

// StartSockets hands back socket_error as the code's result, 0 by default. GoOnline clears
// offline, so a later IsOffline call returns false.
class FakeInternet final : public InternetAccess {
 public:
  explicit FakeInternet(Journal& j) : j_(j) {}
  int StartSockets() override { return socket_error; }
  bool IsOffline() override { return offline; }
  void GoOnline() override {
    j_.push_back("internet.GoOnline");
    offline = false;
  }
  bool IsConnected() override { return connected; }

  int socket_error = 0;
  bool offline = false;
  bool connected = true;

 private:
  Journal& j_;
};

class FakeProxyProbe final : public ProxyProbe {
 public:
  // Each command string is recorded, then answered from the front of results. Once the queue is
  // empty every further call returns 1; for example, results {0, 2} give 0, 2, 1, 1 and so on.
  int Probe(const std::string& commands) override {
    calls.push_back(commands);
    if (results.empty()) return 1;
    const int r = results.front();
    results.pop_front();
    return r;
  }
  std::deque<int> results;
  std::vector<std::string> calls;
};

class FakeShell final : public ShellOpener {
 public:
  explicit FakeShell(Journal& j) : j_(j) {}
  // The address is recorded and failure is always reported, so every page open goes down the
  // failure path.
  bool OpenWebPage(const std::string& a) override {
    j_.push_back("shell.Open:" + a);
    return false;  // failures must be ignored
  }

 private:
  Journal& j_;
};

class FakeExitSequence final : public ExitSequence {
 public:
  explicit FakeExitSequence(Journal& j) : j_(j) {}
  // Flag, reason and text are joined with '|', so RunExitSequence(true, "r", "t") logs
  // "exit.Run:1|r|t". Setting done makes ExitDone report true from then on.
  void RunExitSequence(bool flag, const std::string& reason, const std::string& text) override {
    j_.push_back("exit.Run:" + std::string(flag ? "1" : "0") + "|" + reason + "|" + text);
    done = true;
  }
  bool ExitDone() const override { return done; }
  void StartSelfRemoval() override { j_.push_back("exit.SelfRemoval"); }
  bool done = false;

 private:
  Journal& j_;
};

class FakeKeyboard final : public KeyboardState {
 public:
  // Each polled key maps to its own field, all false by default. A key outside the switch reports
  // not pressed.
  bool IsDown(PolledKey key) const override {
    switch (key) {
      case PolledKey::kF12:
        return f12;
      case PolledKey::kShift:
        return shift;
      case PolledKey::kCtrl:
        return ctrl;
      case PolledKey::kAlt:
        return alt;
      case PolledKey::kRightAlt:
        return right_alt;
    }
    return false;
  }
  bool f12 = false, shift = false, ctrl = false, alt = false, right_alt = false;
};

class FakeProtocol final : public MediationProtocol {
 public:
  // The constructor fixes once whether SignOn succeeds.
  FakeProtocol(Journal& j, bool sign_on_result) : j_(j), result_(sign_on_result) {}
  ~FakeProtocol() override { j_.push_back("protocol.Free"); }
  void SetConfigurationCompleteEvent(std::function<void()> e) override { event_ = std::move(e); }
  bool SignOn() override {
    j_.push_back("protocol.SignOn");
    // On success the registered configuration-complete event runs synchronously inside SignOn,
    // before it returns. On failure, or with no event set, nothing fires.
    if (result_ && event_) event_();
    return result_;
  }
  void NotifyClosing() override { j_.push_back("protocol.NotifyClosing"); }
  std::int32_t SessionNumber() const override { return 4711; }

 private:
  Journal& j_;
  bool result_;
  std::function<void()> event_;
};

// State of a fake session that outlives it, so tests can look after it was freed.
struct SessionState {
  std::string end_text;
  bool end_flag = true;
  bool granted = false;
  bool showing = false;
  bool watching = false;
  bool recording = false;
  // Holds the two buffers from the last SetCommentBuffers call, replaced whole each time.
  std::vector<std::string> comments;
};

// Journal entries are prefixed "session<serial>", so two sessions in one test can be told apart;
// serial 2 logs "session2.Free" when destroyed. Queries read the shared state, and
// SetRemoteControl both updates it and logs. SetCommentBuffers changes state without any journal
// entry.
class FakeSession final : public session::sitzung::RunningSession {
 public:
  FakeSession(Journal& j, std::shared_ptr<SessionState> s, int serial)
      : j_(j), s_(std::move(s)), name_("session" + std::to_string(serial)) {}
  ~FakeSession() override { Note("Free"); }

  std::string EndText() const override { return s_->end_text; }
  bool EndFlag() const override { return s_->end_flag; }
  bool RemoteControlGranted() const override { return s_->granted; }
  void SetRemoteControl(bool g) override {
    s_->granted = g;
    Note(std::string("RemoteControl:") + (g ? "1" : "0"));
  }
  bool IsShowing() const override { return s_->showing; }
  bool IsWatching() const override { return s_->watching; }
  void ResetShowMode() override { Note("ResetShowMode"); }
  void CloseSessionDialogs() override { Note("CloseDialogs"); }
  void EndSession() override { Note("EndSession"); }
  bool HasRecordingWriter() const override { return s_->recording; }
  void FinishRecording() override { Note("FinishRecording"); }
  void SetCommentBuffers(const std::string& a, const std::string& b) override {
    s_->comments = {a, b};
  }
  void ResumeVideoPreview() override { Note("ResumeVideo"); }
  void CancelRunningTransfer() override { Note("CancelTransfer"); }
  void PauseScreenUpdates() override { Note("Pause"); }
  void ResumeScreenUpdates() override { Note("Resume"); }
  void LeaveViewerDragMode() override { Note("LeaveDrag"); }
  void FinishViewerDrop() override { Note("FinishDrop"); }

 private:
  void Note(const std::string& what) { j_.push_back(name_ + "." + what); }
  Journal& j_;
  std::shared_ptr<SessionState> s_;
  std::string name_;
};

}  // namespace kx::startup::fakes
