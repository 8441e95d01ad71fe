// TMainForm driven through its parts' fakes, on a reactor with a fake clock.
#include "startup/main_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/testing/fake_clock.h"
#include "startup_fakes.h"
#include "store/testing/fake_settings_store.h"

namespace kx::startup {
namespace {

using config::BoolKey;
using config::IntKey;
using config::TextKey;
using session::sitzung::RunningSession;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using namespace std::chrono_literals;

// The journal entry written when the proxy check shows its error; the proxy test counts how often
// it appears.
constexpr char kProxyError[] = "dialog.Error:Es konnte kein HTTP-Proxy erreicht werden.";

// Every part of TMainForm is a fake that appends named entries to one shared journal, so tests can
// assert the order of calls across parts. The reactor runs on a fake clock, so a timer fires only
// when a test advances the clock and calls RunOnce.
class MainFormTest : public ::testing::Test {
 protected:
  MainFormTest() {
    // An empty prrf makes the default start run no proxy probe at all.
    konfig.SetRegistryPaths(77);
    konfig.Set(TextKey::prrf, "");
  }

  // Hands the fakes to the form, together with three callables: one for the RPC set-up, one that
  // makes the protocol and one that makes the session.
  MainFormParts Parts() {
    return MainFormParts{reactor,
                         konfig,
                         log,
                         window,
                         screen,
                         panel,
                         tray,
                         dialogs,
                         internet,
                         probe,
                         shell,
                         exit_sequence,
                         keyboard,
                         [this] { journal.push_back("rpc.SetUp"); },
                         [this]() -> std::unique_ptr<MediationProtocol> {
                           // Every protocol writes to the same journal; sign_on_succeeds decides
                           // how its SignOn turns out.
                           return std::make_unique<fakes::FakeProtocol>(journal, sign_on_succeeds);
                         },
                         [this](MediationProtocol&) -> std::unique_ptr<RunningSession> {
                           // Throwing here makes session creation fail, and the form is expected
                           // to log the exception text.
                           if (session_fails)
                             throw std::runtime_error("Keine Verbindung zum Server");
                           // sessions_made numbers the sessions from 1, which gives the "session1"
                           // and "session2" journal prefixes; all sessions share session_state, so
                           // a test can steer whichever one is current.
                           return std::make_unique<fakes::FakeSession>(journal, session_state,
                                                                       ++sessions_made);
                         }};
  }

  // Creates and shows the form, then lets the start timer fire.
  void Start() {
    form = std::make_unique<TMainForm>(Parts());
    form->FormCreate();
    form->FormShow();
    // Clearing the journal here leaves only what the start timer does.
    journal.clear();
    // Advancing by exactly kStartDelayMs makes the start timer due, and RunOnce(0) runs it without
    // blocking.
    clock.Advance(std::chrono::milliseconds(TMainForm::kStartDelayMs));
    reactor.RunOnce(0);
  }

  // One period of the polling timer, used to step through the F12 checks.
  void Tick() {
    clock.Advance(std::chrono::milliseconds(TMainForm::kTimer1IntervalMs));
    reactor.RunOnce(0);
  }

  // The form saves its settings as one string under this key; tests search it for "name:value"
  // parts.
  std::string StoredKonfigString() { return store.RegReadString("KXCU\\KonfigString", ""); }

  fakes::Journal journal;
  testing::FakeClock clock;
  platform::Reactor reactor{clock};
  testing::FakeSettingsStore store;
  // Settings the form persists end up in this store, where StoredKonfigString reads them.
  config::TClientProgrammKonfig konfig{config::ConfigEnvironment{"PC", "key", {}, nullptr, &store}};
  fakes::FakeLog log{journal};
  fakes::FakeWindow window{journal};
  fakes::FakeStartScreen screen{journal};
  fakes::FakePanel panel{journal};
  fakes::FakeTray tray{journal};
  fakes::FakeDialogs dialogs{journal};
  fakes::FakeInternet internet{journal};
  fakes::FakeProxyProbe probe;
  fakes::FakeShell shell{journal};
  fakes::FakeExitSequence exit_sequence{journal};
  fakes::FakeKeyboard keyboard;
  bool sign_on_succeeds = true;
  bool session_fails = false;
  int sessions_made = 0;
  // Shared by every session made, so state set here reaches the current session, even after a
  // restart.
  std::shared_ptr<fakes::SessionState> session_state = std::make_shared<fakes::SessionState>();
  // Declared last so it is destroyed first, before the reactor and the fakes it was given.
  std::unique_ptr<TMainForm> form;
};

// The start timer is armed only by the first show and fires exactly kStartDelayMs after it:
// nothing happens at 3999 ms, the start runs at 4000 ms, and later shows never start it again.
TEST_F(MainFormTest, StartsSessionFourSecondsAfterFirstShow) {
  form = std::make_unique<TMainForm>(Parts());
  form->FormCreate();
  form->FormShow();
  form->FormShow();  // e.g. after re-parenting: nothing happens again
  EXPECT_THAT(journal, ElementsAre("window.Title:Kavalonix", "log.Banner", "screen.Show"));

  journal.clear();
  clock.Advance(3999ms);
  reactor.RunOnce(0);
  EXPECT_THAT(journal, IsEmpty());

  clock.Advance(1ms);
  reactor.RunOnce(0);
  // A successful start runs the RPC set-up, the sign-on, the panel set-up and session creation
  // with remote control off (infs is unset), then puts the session's number 4711 on the panel.
  EXPECT_THAT(journal,
              ElementsAre("rpc.SetUp", "protocol.SignOn", "panel.Initialise", "log.SessionPart",
                          "session1.RemoteControl:0", "panel.Number:4711"));
  EXPECT_NE(form->CurrentSession(), nullptr);
  EXPECT_FALSE(form->Closed());

  journal.clear();  // a second show never runs the start again
  form->FormShow();
  clock.Advance(10s);
  reactor.RunOnce(0);
  EXPECT_THAT(journal, Not(Contains("protocol.SignOn")));
  EXPECT_EQ(sessions_made, 1);
}

// With infs set, the new session starts with remote control granted.
TEST_F(MainFormTest, RemoteControlStartsFromInfs) {
  konfig.Set(BoolKey::infs, true);
  Start();
  EXPECT_TRUE(session_state->granted);
}

// The checks before the sign-in: each failure closes the start screen, tells the user and
// ends the program without any sign-in.
TEST_F(MainFormTest, StartChecksDecideWhetherTheProgramGoesOn) {
  // Each case sets the socket error, offline and connected states and the dialog answer, and lists
  // the journal entries that must open the run.
  struct Case {
    const char* name;
    int socket_error;
    bool offline;
    bool answer_yes;
    bool connected;
    std::vector<std::string> expected;
  };
  // Must match the form's text exactly, separators included, because the dialog fake records it
  // verbatim.
  const std::string offline_question =
      "dialog.YesNo:Ihr Internet-Explorer befindet sich im Offlinebetrieb. In diesem Zustand "
      "kann Kavalonix nicht betrieben werden.\rSoll der Offlinebetrieb jetzt beendet werden?";
  const std::vector<Case> cases = {
      {"socket error",
       10091,
       false,
       true,
       true,
       {"screen.Close",
        "dialog.Warning:Das Programm kann auf diesem Computer nicht betrieben werden, da "
        "der\r\nbenötigte Socketmechanismus nicht korrekt initialisiert werden "
        "kann.\r\nFehlercode: 10091",
        "tray.Hide", "window.Close"}},
      {"offline declined",
       0,
       true,
       false,
       true,
       {offline_question, "screen.Close", "tray.Hide", "window.Close"}},
      {"offline accepted",
       0,
       true,
       true,
       true,
       {offline_question, "internet.GoOnline", "rpc.SetUp", "protocol.SignOn"}},
      {"no Internet",
       0,
       false,
       true,
       false,
       {"screen.Close",
        "dialog.Warning:Ihr Computer ist nicht mit dem Internet verbunden.\rBitte stellen Sie "
        "eine Internetverbindung her und starten Sie dann Kavalonix erneut.",
        "tray.Hide", "window.Close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    internet.socket_error = c.socket_error;
    internet.offline = c.offline;
    internet.connected = c.connected;
    dialogs.answer_yes = c.answer_yes;
    Start();
    // Only the first expected.size() entries are compared, because a start that goes on keeps
    // adding entries after the sign-on.
    const std::size_t n = std::min(journal.size(), c.expected.size());
    EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + n), c.expected);
    // A case goes on exactly when its expected entries end with the sign-on; every other case must
    // leave the form closed and marked as a failed start.
    const bool goes_on = c.expected.back() == "protocol.SignOn";
    EXPECT_EQ(form->Closed(), !goes_on);
    EXPECT_EQ(form->StartFailed(), !goes_on);
    // Destroying the form between cases lets the next Start build a fresh one on the same fakes.
    form.reset();
  }
}

// Each case gives the prrf text, the results the probe returns in call order, the text each probe
// call must receive, and whether the proxy error appears and the start goes on.
TEST_F(MainFormTest, ProxyProbeFollowsPrrfLetters) {
  struct Case {
    std::string prrf;
    std::deque<int> results;
    std::vector<std::string> probes;
    bool error_shown;
    bool goes_on;
  };
  // Result 0 lets the start go on, result 1 moves to the next probe, and result 2 stops at once
  // without the error. For "r-d" with {1, 0}, the first probe gets "r-" and reports 1, the second
  // gets "d" and reports 0, and the sign-on follows.
  const std::vector<Case> cases = {
      {"", {}, {}, false, true},
      {"r*-", {0}, {"r*-"}, false, true},
      {"r*-", {1}, {"r*-"}, true, false},
      {"r*-", {2}, {"r*-"}, false, false},
      {"r-d", {1, 0}, {"r-", "d"}, false, true},
      {"r-D", {1, 1}, {"r-", "d"}, true, false},
      {"r-d", {1, 2}, {"r-", "d"}, false, false},
      {"rd", {2}, {"r"}, false, false},  // given up: no second try
      {"d", {0}, {"d"}, false, true},    // the empty first probe counts as failed
      {"dD", {7}, {"d"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("prrf=" + c.prrf);
    journal.clear();
    probe.calls.clear();
    // The probe hands out these results one per call, front first.
    probe.results = c.results;
    konfig.Set(TextKey::prrf, c.prrf);
    Start();
    EXPECT_EQ(probe.calls, c.probes);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), kProxyError), c.error_shown ? 1 : 0);
    if (c.goes_on) {
      EXPECT_THAT(journal, Contains("protocol.SignOn"));
      EXPECT_FALSE(form->Closed());
    } else {
      // The end sequence runs (after the error, if any) and the program closes unsigned.
      EXPECT_THAT(journal, Not(Contains("protocol.SignOn")));
      // The end sequence after an unsigned stop is recorded with a first field of 0 and empty
      // reason and display texts.
      const auto end = std::find(journal.begin(), journal.end(), "exit.Run:0||");
      ASSERT_NE(end, journal.end());
      // Any proxy error must come before the end sequence, so none may follow it.
      EXPECT_EQ(std::find(end, journal.end(), kProxyError), journal.end());
      EXPECT_TRUE(form->Closed());
    }
    form.reset();
  }
}

// A refused sign-on closes the start screen, runs the end sequence, frees the protocol and closes
// the window, and no session is ever made.
TEST_F(MainFormTest, FailedSignInRunsEndSequenceAndCloses) {
  sign_on_succeeds = false;
  Start();
  EXPECT_THAT(journal, ElementsAre("rpc.SetUp", "protocol.SignOn", "screen.Close", "exit.Run:0||",
                                   "protocol.Free", "tray.Hide", "window.Close"));
  EXPECT_TRUE(form->StartFailed());
  EXPECT_EQ(sessions_made, 0);
}

// The session factory's exception text reaches the log, the protocol is freed and dropped, and the
// program ends like any failed start.
TEST_F(MainFormTest, SessionThatCannotStartIsLoggedAndEndsProgram) {
  session_fails = true;
  Start();
  EXPECT_THAT(log.lines, Contains("Keine Verbindung zum Server"));
  EXPECT_THAT(journal, ElementsAre("rpc.SetUp", "protocol.SignOn", "panel.Initialise",
                                   "log.SessionPart", "screen.Close", "exit.Run:0||",
                                   "protocol.Free", "tray.Hide", "window.Close"));
  EXPECT_EQ(form->Protocol(), nullptr);
  EXPECT_TRUE(form->StartFailed());
}

// An exception thrown by a part during the start is caught: its text is logged and the end
// sequence closes the form, so nothing escapes the reactor's callback.
TEST_F(MainFormTest, FailingPartEndsStartInsteadOfEscaping) {
  form = std::make_unique<TMainForm>(MainFormParts{
      reactor, konfig, log, window, screen, panel, tray, dialogs, internet, probe, shell,
      exit_sequence, keyboard, [] { throw std::runtime_error("RPC keys unusable"); },
      [this] { return std::make_unique<fakes::FakeProtocol>(journal, true); },
      [](MediationProtocol&) -> std::unique_ptr<RunningSession> { return nullptr; }});
  form->FormShow();
  clock.Advance(4s);
  reactor.RunOnce(0);
  EXPECT_THAT(log.lines, Contains("RPC keys unusable"));
  EXPECT_THAT(journal, Contains("exit.Run:0||"));
  EXPECT_TRUE(form->Closed());
}

// A non-empty upps page opens only with upas 1 or 2. Only upas 1 makes Close write an upps entry
// into the stored string, which the test detects by the text "upps:".
TEST_F(MainFormTest, StartPageOpensOnlyWhenWantedAndOneTimePageIsCleared) {
  struct Case {
    int upas;
    const char* upps;
    bool opened;
    bool cleared_at_close;
  };
  const std::vector<Case> cases = {
      {0, "https://example.org/start", false, false},
      {1, "", false, true},
      {1, "https://example.org/start", true, true},
      {2, "https://example.org/start", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("upas=" + std::to_string(c.upas) + " upps=" + c.upps);
    // Emptying the stored string first keeps a previous case's saved entries from deciding this
    // one.
    store.RegWriteString("KXCU\\KonfigString", "");
    journal.clear();
    konfig.Set(IntKey::upas, c.upas);
    konfig.Set(TextKey::upps, c.upps);
    Start();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), std::string("shell.Open:") + c.upps),
              c.opened ? 1 : 0);
    // Close saves the settings, so the stored string is checked only after it.
    form->Close();
    EXPECT_EQ(StoredKonfigString().find("upps:") != std::string::npos, c.cleared_at_close)
        << StoredKonfigString();
    form.reset();
  }
}

// With a session running, Close only asks the session to end and notifies the protocol, and the
// form stays open. The settings are already saved at that point, with ilgu 0 and an uppe entry,
// since upae is 1.
TEST_F(MainFormTest, CloseDuringSessionWaitsForEndSequence) {
  konfig.Set(IntKey::upae, 1);
  Start();
  panel.extended = false;
  journal.clear();
  form->Close();
  EXPECT_FALSE(form->Closed());
  EXPECT_THAT(journal, ElementsAre("session1.EndSession", "protocol.NotifyClosing"));
  EXPECT_THAT(StoredKonfigString(), HasSubstr("ilgu:0"));
  EXPECT_THAT(StoredKonfigString(), HasSubstr("uppe:"));

  // The session answers with its end; the end sequence runs and the form may close.
  session_state->end_text = " (703)";
  // The posted end is handled only on the next RunOnce, and only then may the form close.
  form->Handle().PostSessionEnded(false);
  reactor.RunOnce(0);
  EXPECT_TRUE(form->Closed());
  EXPECT_FALSE(form->StartFailed());
  EXPECT_EQ(form->CurrentSession(), nullptr);
  // The reason goes through unchanged; for " (703)" the display text stays empty.
  EXPECT_THAT(journal, Contains("exit.Run:1| (703)|"));
}

// After SetCloseWithoutQuestions, Close no longer ends the session; it only hides the tray and
// closes the window.
TEST_F(MainFormTest, CloseWithoutQuestionsSkipsCloseQuery) {
  Start();
  journal.clear();
  form->SetCloseWithoutQuestions();
  form->Close();
  EXPECT_TRUE(form->Closed());
  EXPECT_THAT(journal, ElementsAre("tray.Hide", "window.Close"));
}

// An end without restart tears down in this order: show mode, panel, session dialogs, window to
// front, session freed, end sequence with a display text chosen from the reason (710 gives the
// halted text), protocol notified, tray hidden, window closed, and self-removal since dpfa is set.
TEST_F(MainFormTest, SessionEndShowsChosenTextAndCloses) {
  konfig.Set(BoolKey::dpfa, true);
  Start();
  journal.clear();
  session_state->end_flag = false;
  session_state->end_text = "\r\nVerbindung wurde unterbrochen (710)";
  form->Handle().PostSessionEnded(false);
  reactor.RunOnce(0);
  EXPECT_THAT(journal, ElementsAre("session1.ResetShowMode", "panel.Reset", "session1.CloseDialogs",
                                   "window.Foreground", "session1.Free",
                                   "exit.Run:0|\r\nVerbindung wurde unterbrochen (710)|Der "
                                   "Beraterprogramm wurde angehalten.\r\nSie können zurzeit keine "
                                   "Verbindung zu diesem Host-Computer aufbauen.",
                                   "protocol.NotifyClosing", "tray.Hide", "window.Close",
                                   "exit.SelfRemoval"));

  journal.clear();  // a late second copy of the message finds no session and does nothing
  // The session is already freed, so a duplicate end message finds none and changes nothing.
  form->WMSessionEnded(false);
  EXPECT_THAT(journal, IsEmpty());
}

// A running recording is finished at the end, and the comment dialog is left out; with no
// recording the dialog appears, and a komm value already set suppresses it.
TEST_F(MainFormTest, RecordingOrCommentDialogAndCommentBuffersAtEnd) {
  konfig.Set(TextKey::kom1, "Anlass");
  Start();
  session_state->recording = true;
  form->Handle().PostSessionEnded(true);
  reactor.RunOnce(0);
  EXPECT_THAT(journal, Contains("session1.FinishRecording"));
  EXPECT_THAT(journal, Not(Contains("dialog.Comment")));

  session_state->recording = false;
  std::string long_comment;
  // "ä" is two bytes in UTF-8, so the text is 300 characters and 600 bytes long.
  for (int i = 0; i < 300; ++i) long_comment += "ä";
  konfig.Set(TextKey::comm, long_comment);
  form->Handle().PostSessionEnded(true);
  reactor.RunOnce(0);
  EXPECT_THAT(journal, Contains("dialog.Comment"));
  ASSERT_EQ(session_state->comments.size(), 2u);
  EXPECT_EQ(session_state->comments[0], "");
  // The cut falls at 255 characters, which is 510 bytes here, so no character is split.
  EXPECT_EQ(session_state->comments[1], long_comment.substr(0, 255 * 2));  // 255 characters

  journal.clear();  // komm already given: no dialog
  konfig.Set(TextKey::komm, "erledigt");
  form->Handle().PostSessionEnded(false);
  reactor.RunOnce(0);
  EXPECT_THAT(journal, Not(Contains("dialog.Comment")));
  // A komm value that is already set becomes the first comment.
  EXPECT_EQ(session_state->comments[0], "erledigt");
}

// An end with restart frees the old session without running the end sequence and makes a new one,
// which the later calls then act on.
TEST_F(MainFormTest, RestartReplacesSessionAndKeepsProgramRunning) {
  Start();
  journal.clear();
  form->Handle().PostSessionEnded(true);
  reactor.RunOnce(0);
  EXPECT_THAT(journal, ElementsAre("session1.ResetShowMode", "panel.Reset", "session1.CloseDialogs",
                                   "window.Foreground", "session1.Free"));
  // Two sessions have been made: the one from the start and its replacement.
  EXPECT_EQ(sessions_made, 2);
  EXPECT_FALSE(form->Closed());

  // The new session is the one the close query ends.
  journal.clear();
  form->Close();
  EXPECT_THAT(journal, Contains("session2.EndSession"));

  // A restart whose new session cannot start ends the program like a failed start.
  session_fails = true;
  // If the replacement cannot be made, the form runs the end sequence and closes, just as after a
  // failed start.
  form->Handle().PostSessionEnded(true);
  reactor.RunOnce(0);
  EXPECT_TRUE(form->Closed());
  EXPECT_THAT(journal, Contains("exit.Run:0||"));
}

// The display text is the halted text whenever " (710)" appears in the reason, even after "
// (703)". A reason with 703 or 708 gives an empty text, as does an empty reason, and any other
// reason is passed on unchanged, such as "\r\nFehlercode: 10054".
TEST_F(MainFormTest, EndDisplayTextFollowsReason) {
  const std::string halted =
      "Der Beraterprogramm wurde angehalten.\r\nSie können zurzeit keine Verbindung zu diesem "
      "Host-Computer aufbauen.";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" (710)", halted},
      {" (703) (710)", halted},  // 710 wins over a normal end
      {" (703)", ""},
      {"\r\nFehlercode: 5 (708)", ""},
      {"\r\nFehlercode: 10054", "\r\nFehlercode: 10054"},
      {"", ""},
  };
  for (const auto& [reason, shown] : cases) {
    SCOPED_TRACE(reason);
    journal.clear();
    session_state->end_text = reason;
    Start();
    form->Handle().PostSessionEnded(false);
    reactor.RunOnce(0);
    EXPECT_THAT(journal, Contains("exit.Run:1|" + reason + "|" + shown));
    form.reset();
  }
}

// From the cases: 0, 5 and 15 press the show key only when the panel exists, remote control is
// granted and the session is showing. 64 and 79 press it whenever the panel exists, and 16 and 80
// are ignored.
TEST_F(MainFormTest, HotKeysActOnlyWhenAllowed) {
  struct Case {
    const char* name;
    int id;
    bool panel_exists;
    bool granted;
    bool showing;
    int presses;
  };
  const std::vector<Case> cases = {
      {"show key while granted and showing", 5, true, true, true, 1},
      {"show key, permission withdrawn", 5, true, false, true, 0},
      {"show key while watching", 0, true, true, false, 0},
      {"show key without panel", 15, false, true, true, 0},
      {"second key at any time", 64, true, false, false, 1},
      {"second key without panel", 79, false, false, false, 0},
      {"unknown identifier", 16, true, true, true, 0},
      {"unknown identifier above", 80, true, true, true, 0},
  };
  // One session serves every case; each case changes only the state the gate reads.
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel.show_key_presses = 0;
    panel.exists = c.panel_exists;
    session_state->granted = c.granted;
    session_state->showing = c.showing;
    form->Handle().PostHotKey(c.id);
    reactor.RunOnce(0);
    EXPECT_EQ(panel.show_key_presses, c.presses);
  }
}

// Without a session, even an identifier that would otherwise act at any time presses nothing.
TEST_F(MainFormTest, HotKeysWithoutSessionDoNothing) {
  sign_on_succeeds = false;
  Start();
  form->HotKeyPressed(64);
  EXPECT_EQ(panel.show_key_presses, 0);
}

// Each timer tick reads F12 and the modifier keys, and a press counts once on the tick it goes
// down, however many ticks it is held; the modifiers must fit pmbm, and the same granted gate as
// the show key applies.
TEST_F(MainFormTest, F12IsPolledOncePerPressWhileSessionRuns) {
  konfig.Set(IntKey::pvkc, TMainForm::kF12);
  konfig.Set(IntKey::pmbm, 0x0003);  // no modifier, or Shift only
  konfig.Set(BoolKey::infs, true);
  session_state->showing = true;
  Start();

  keyboard.f12 = true;
  Tick();
  Tick();
  Tick();  // held for three ticks: one press
  EXPECT_EQ(panel.show_key_presses, 1);

  keyboard.f12 = false;
  // A tick with the key up re-arms detection, so the next down tick counts as a new press.
  Tick();
  keyboard.f12 = true;
  keyboard.shift = true;
  Tick();
  EXPECT_EQ(panel.show_key_presses, 2);

  keyboard.f12 = false;
  Tick();
  keyboard.f12 = true;
  keyboard.ctrl = true;  // Shift+Ctrl is not allowed in pmbm
  Tick();
  EXPECT_EQ(panel.show_key_presses, 2);

  keyboard.f12 = false;
  keyboard.shift = keyboard.ctrl = false;
  Tick();
  session_state->granted = false;  // same gate as the registered show key
  keyboard.f12 = true;
  Tick();
  EXPECT_EQ(panel.show_key_presses, 2);
}

// Polling needs afmg: with it off, F12 does nothing, and once the session has ended F12 does
// nothing even with afmg on.
TEST_F(MainFormTest, F12PollingNeedsSettingsAndStopsWithSession) {
  konfig.Set(IntKey::pvkc, TMainForm::kF12);
  konfig.Set(BoolKey::afmg, false);
  konfig.Set(BoolKey::infs, true);
  session_state->showing = true;
  Start();
  keyboard.f12 = true;
  Tick();
  EXPECT_EQ(panel.show_key_presses, 0);

  konfig.Set(BoolKey::afmg, true);
  keyboard.f12 = false;
  Tick();
  form->SetCloseWithoutQuestions();
  form->Handle().PostSessionEnded(false);
  reactor.RunOnce(0);
  keyboard.f12 = true;
  Tick();
  EXPECT_EQ(panel.show_key_presses, 0);
}

// Each toggle inverts infs and passes the new state to the session; withdrawing remote control
// also cancels any running transfer.
TEST_F(MainFormTest, ToggleInvertsPermissionAndCancelsTransferWhenWithdrawn) {
  Start();
  journal.clear();
  form->ToggleShowerAllowEvents();
  EXPECT_TRUE(session_state->granted);
  EXPECT_TRUE(konfig.Get(BoolKey::infs));
  form->ToggleShowerAllowEvents();
  EXPECT_FALSE(konfig.Get(BoolKey::infs));
  EXPECT_THAT(journal, ElementsAre("session1.RemoteControl:1", "session1.RemoteControl:0",
                                   "session1.CancelTransfer"));
}

// A handle may post from another thread. The message runs on the reactor and is shown whole, not
// cut at 255 characters, and posts through a handle that outlives its form are dropped.
TEST_F(MainFormTest, ServerMessageArrivesWholeFromAnotherThread) {
  Start();
  journal.clear();
  const std::string text(600, 'x');  // longer than any 255-character limit
  // Only a copy of the handle enters the thread, which never touches the form itself.
  std::thread poster([handle = form->Handle(), text] { handle.PostShowServerMessage(text); });
  poster.join();
  reactor.RunOnce(0);
  EXPECT_THAT(journal, ElementsAre("window.Foreground", "dialog.Warning:" + text));

  journal.clear();  // after the form is gone, late messages are dropped
  const MainFormHandle handle = form->Handle();
  form.reset();
  handle.PostShowServerMessage("spät");
  reactor.RunOnce(0);
  EXPECT_THAT(journal, Not(Contains("dialog.Warning:spät")));
}

// The video resumes only after both the transport and the panel have reported ready, and a
// repeated panel message does not resume it a second time.
TEST_F(MainFormTest, VideoPreviewResumesOnceWhenTransportAndPanelAreReady) {
  Start();
  journal.clear();
  panel.slide_in_finished = false;
  form->Handle().PostTransportConnected();
  reactor.RunOnce(0);
  EXPECT_THAT(journal, IsEmpty());  // the panel's own message follows

  form->Handle().PostPanelSettled();
  form->Handle().PostPanelSettled();
  reactor.RunOnce(0);
  EXPECT_THAT(journal, ElementsAre("session1.ResumeVideo"));
}

// Whether a code leads to a call depends on whether the session is showing or watching; codes with
// no meaning for the current side add nothing, which is why nine calls leave five entries.
TEST_F(MainFormTest, DragNotifyReachesSenderOrViewer) {
  Start();
  journal.clear();
  session_state->showing = true;
  for (int code : {0, 1, 2, 3}) form->WMDragNotify(code);
  session_state->showing = false;
  session_state->watching = true;
  for (int code : {0, 1, 2, 4, 5}) form->WMDragNotify(code);
  EXPECT_THAT(journal, ElementsAre("session1.Pause", "session1.Resume", "session1.LeaveDrag",
                                   "session1.FinishDrop", "panel.RefreshFileTransfer"));
}

// ShowSessionUI acts only once. A system close is passed to the panel while the panel exists;
// without the panel, and with close questions off, the form closes.
TEST_F(MainFormTest, SessionUiAppearsOnceAndSystemCloseGoesToPanel) {
  Start();
  journal.clear();
  form->ShowSessionUI();
  const auto first_show = journal;
  form->ShowSessionUI();
  EXPECT_EQ(journal, first_show);
  ASSERT_GE(journal.size(), 3u);
  EXPECT_EQ(journal.front(), "screen.Close");
  EXPECT_EQ(journal[1], "panel.Visible");
  EXPECT_EQ(journal.back(), "tray.Show");

  journal.clear();
  form->SystemCloseRequested();
  EXPECT_THAT(journal, ElementsAre("panel.CloseRequest"));
  panel.exists = false;
  form->SetCloseWithoutQuestions();
  form->SystemCloseRequested();
  EXPECT_TRUE(form->Closed());
}

TEST_F(MainFormTest, SessionUiOpensCompartmentsBySettings) {
  // Compartments in the order the panel gets them: 0 applications, 1 monitor, 2 voice, 3 video,
  // 4 second video, 5 chat, 6 whiteboard, 7 file transfer, 8 favourites, 9 notes, 10 news,
  // 11 about, 12 participants.
  konfig.Set(IntKey::faws, 2);
  konfig.Set(IntKey::fmos, 0);  // left out
  konfig.Set(IntKey::fasb, 2);
  konfig.Set(BoolKey::nmix, true);
  panel.voice_usable = false;  // wanted open, but the devices cannot be used
  konfig.Set(IntKey::fvsi, 1);
  konfig.Set(IntKey::fcsb, 1);
  konfig.Set(IntKey::fwbs, 0);
  konfig.Set(IntKey::ffts, 2);
  konfig.Set(IntKey::ffls, 0);
  konfig.Set(IntKey::fzsi, 0);
  konfig.Set(IntKey::fnws, 0);
  konfig.Set(IntKey::fabs, 1);
  konfig.Set(IntKey::fsys, 1);
  Start();
  journal.clear();
  form->ShowSessionUI();
  // With these settings, 2 shows a compartment open, 1 shows it closed and 0 leaves it out. Voice
  // appears closed despite fasb 2 because the panel reports it unusable, and both video
  // compartments appear closed with fvsi 1.
  EXPECT_THAT(journal, ElementsAre("screen.Close", "panel.Visible", "panel.Compartment:0:open",
                                   "panel.Compartment:2:closed", "panel.Compartment:3:closed",
                                   "panel.Compartment:4:closed", "panel.Compartment:5:closed",
                                   "panel.Compartment:7:open", "panel.Compartment:11:closed",
                                   "panel.Compartment:12:closed", "tray.Show"));
  // Showing the session UI leaves fsys stored as 2.
  EXPECT_EQ(konfig.Get(IntKey::fsys), 2);
}

// With fasb 2, voice opens when nmix is off, in which case the panel is not asked, or when nmix is
// on and the panel reports the devices usable.
TEST_F(MainFormTest, VoiceCompartmentOpensWhenUsableOrUnchecked) {
  konfig.Set(IntKey::fasb, 2);
  for (const bool nmix : {false, true}) {
    SCOPED_TRACE(nmix);
    konfig.Set(BoolKey::nmix, nmix);
    panel.voice_usable = nmix;  // asked only when nmix is on
    Start();
    journal.clear();
    form->ShowSessionUI();
    EXPECT_THAT(journal, Contains("panel.Compartment:2:open"));
    form.reset();
  }
}

}  // namespace
}  // namespace kx::startup

namespace kx::startup {
namespace {

// With a handler queue, the start and the messages run only when the queue runs them (in a
// window program: on the UI loop, outside the reactor's callbacks), and a handler still queued
// when the form goes does nothing.
TEST_F(MainFormTest, HandlerQueueRunsTheStartAndMessagesOutsideTheReactor) {
  std::vector<std::function<void()>> queued;
  form = std::make_unique<TMainForm>(Parts());
  // The queue only stores handlers; nothing runs until the test calls one.
  form->SetHandlerQueue(
      [&queued](std::function<void()> handler) { queued.push_back(std::move(handler)); });
  form->FormCreate();
  form->FormShow();
  journal.clear();
  clock.Advance(std::chrono::milliseconds(TMainForm::kStartDelayMs));
  reactor.RunOnce(0);
  EXPECT_THAT(journal, IsEmpty());
  ASSERT_EQ(queued.size(), 1u);
  // std::exchange empties the queue before the handler runs, so anything the handler queues lands
  // in the fresh vector.
  std::exchange(queued, {})[0]();
  EXPECT_THAT(journal, Contains("protocol.SignOn"));

  form->Handle().PostShowServerMessage("Wartung um 22 Uhr");
  reactor.RunOnce(0);
  ASSERT_EQ(queued.size(), 1u);
  form.reset();
  journal.clear();
  // This handler was queued before the form was destroyed, and running it now must leave the
  // journal untouched.
  queued[0]();
  EXPECT_THAT(journal, IsEmpty());
}

}  // namespace
}  // namespace kx::startup
