/*
 * Drives the main window from start to end. FormShow starts a one-shot timer. Its handler runs the
 * start checks in order: sockets, offline mode, connection, RPC runtime, proxy probe, sign-on,
 * then session. Each refusal ends the start through FailStart, most of them after EndDialog. Timer
 * callbacks go through Dispatch, which may queue them behind a handle cleared on destruction, and
 * RunHandler logs any exception instead of letting it leave the callback. While a session runs, a
 * repeating timer polls F12; window messages handle the session end, server messages, panel
 * settling and drags. Close asks FormCloseQuery only once the session is running.
 */
#include "startup/main_form.h"

#include <chrono>
#include <exception>
#include <string_view>
#include <utility>

#include "foundation/utf8.h"
#include "startup/end_display_text.h"
#include "startup/startup_texts.h"

namespace kx::startup {
namespace {

using config::BoolKey;
using config::IntKey;
using config::TextKey;

// Counted in characters, not bytes: a comment of 300 "ä" is cut to 255 characters, which is 510
// bytes.
constexpr std::size_t kCommentBufferChars = 255;

// The first max_chars characters of a UTF-8 text; a malformed byte counts as one character.
std::string CutToCharacters(std::string_view text, std::size_t max_chars) {
  std::size_t i = 0;
  for (std::size_t chars = 0; i < text.size() && chars < max_chars; ++chars) {
    char32_t cp = 0;
    const std::size_t length = foundation::DecodeUtf8(text, i, cp);
    // A decoded length of 0 would stall the loop, so the index always moves forward by at least
    // one byte.
    i += length == 0 ? 1 : length;
  }
  // The cut falls where decoding stopped, so a well-formed multi-byte character is never split.
  // Example: "aäb" with max_chars 2 keeps "aä".
  return std::string(text.substr(0, i));
}

}  // namespace

TMainForm::TMainForm(MainFormParts parts) : parts_(std::move(parts)), handle_(parts_.reactor) {}

// FormDestroy is guarded by destroyed_, so an earlier explicit call is not repeated here.
TMainForm::~TMainForm() { FormDestroy(); }

void TMainForm::Dispatch(const std::function<void(TMainForm&)>& handler) {
  // Without a queue, the handler runs at once on the calling thread, with the same exception
  // logging.
  if (!handler_queue_) {
    RunHandler(handler);
    return;
  }
  // The handle's target is cleared when the form goes, so a queued handler never reaches a
  // destroyed form.
  handler_queue_([target = handle_.target_, handler] {
    if (target->form != nullptr) target->form->RunHandler(handler);
  });
}

void TMainForm::RunHandler(const std::function<void(TMainForm&)>& handler) {
  try {
    // Catching everything here keeps a handler's exception from reaching the timer or queue that
    // ran it.
    handler(*this);
  } catch (const std::exception& e) {
    LogUnhandledException(e.what());
  } catch (...) {
    LogUnhandledException("unknown exception");
  }
}

void TMainForm::LogUnhandledException(const char* what) {
  try {
    parts_.log.Log(what);
  } catch (...) {
    // The log itself failed; there is nowhere left to report it.
  }
}

void TMainForm::FormCreate() {
  // Cleared so that WMPanelSettled resumes the video preview once for this start.
  video_resumed_ = false;
  parts_.window.SetTitle(parts_.konfig.Get(TextKey::titl));
  parts_.log.WriteStartBanner();
}

void TMainForm::FormShow() {
  // A second show neither shows the start screen again nor starts a second timer.
  if (shown_) return;
  shown_ = true;
  handle_.Record(this);
  parts_.start_screen.Show();
  // The checks run after the delay on the reactor, through Dispatch, so they reach the form only
  // while it exists.
  start_timer_ = parts_.reactor.StartOneShot(std::chrono::milliseconds(kStartDelayMs), [this] {
    Dispatch([](TMainForm& form) { form.SplashScreenOver(); });
  });
}

void TMainForm::SplashScreenOver() {
  // The one-shot timer has fired, so its id is dropped and Close does not cancel it.
  start_timer_ = 0;
  // Until the session runs, Close skips FormCloseQuery and closes at once.
  close_query_installed_ = false;
  // The user may have closed the window during the delay.
  if (closed_) return;
  try {
    RunStartChecks();
  } catch (const std::exception& e) {
    // A part that fails unexpectedly ends the start like a refused one, never half-way.
    LogUnhandledException(e.what());
    // Skipped when the form is already closed, so the exit sequence and Close do not run for a
    // form that is gone.
    if (!closed_) {
      EndDialog();
      FailStart();
    }
  }
}

void TMainForm::RunStartChecks() {
  const int socket_error = parts_.internet.StartSockets();
  if (socket_error != 0) {
    // These early refusals close the start screen and skip EndDialog, so no exit sequence runs for
    // them.
    parts_.start_screen.Close();
    parts_.dialogs.ShowWarning(texts::SocketSetupFailed(socket_error));
    FailStart();
    return;
  }
  if (parts_.internet.IsOffline()) {
    // No ends the start. Yes switches online, and the connection is still checked below.
    if (!parts_.dialogs.AskYesNo(texts::LeaveOfflineMode(parts_.konfig.Get(TextKey::titl)))) {
      parts_.start_screen.Close();
      FailStart();
      return;
    }
    parts_.internet.GoOnline();
  }
  if (!parts_.internet.IsConnected()) {
    parts_.start_screen.Close();
    parts_.dialogs.ShowWarning(std::string(texts::kNoInternet));
    FailStart();
    return;
  }
  // The RPC runtime is set up at most once per form.
  if (!rpc_runtime_set_up_) {
    parts_.set_up_rpc_runtime();
    rpc_runtime_set_up_ = true;
  }
  // When the probe fails, ProxyProbeSucceeded has already run the end sequence and closed.
  if (!ProxyProbeSucceeded()) return;

  protocol_ = parts_.create_protocol();
  // Registered before SignOn so that the event is already in place when the configuration
  // completes.
  protocol_->SetConfigurationCompleteEvent([this] {
    CreateCompartmentForms();
    parts_.log.StartSessionPart();
  });
  // There is no session yet, so EndDialog runs the exit sequence with no end flag and no reason.
  if (!protocol_->SignOn()) {
    EndDialog();
    protocol_.reset();
    FailStart();
    return;
  }
  if (closed_) return;  // the user closed the program while the sign-in ran
  const std::string start_page = parts_.konfig.Get(TextKey::upps);
  // The start page opens only when upas is positive; FormCloseQuery later clears it when upas or
  // upae is 1.
  if (parts_.konfig.Get(IntKey::upas) > 0 && !start_page.empty()) {
    parts_.shell.OpenWebPage(start_page);  // a page that does not open is no reason to stop
  }
  // CreateSession ends the start itself when it fails.
  if (!CreateSession()) return;

  timer1_ = parts_.reactor.StartRepeating(std::chrono::milliseconds(kTimer1IntervalMs), [this] {
    Dispatch([](TMainForm& form) { form.Timer1Timer(); });
  });
  // From here on, Close goes through FormCloseQuery.
  close_query_installed_ = true;
  session_->SetRemoteControl(parts_.konfig.Get(BoolKey::infs));
  parts_.panel.ShowSessionNumber(std::to_string(protocol_->SessionNumber()));
}

bool TMainForm::ProxyProbeSucceeded() {
  // Any "d" or "D" in the letters is removed from the commands and marks that the user may be
  // asked. Example: "aDb" gives commands "ab" and asks_user true.
  const std::string letters = parts_.konfig.Get(TextKey::prrf);
  if (letters.empty()) return true;
  std::string commands;
  for (const char c : letters) {
    if (c != 'd' && c != 'D') commands += c;
  }
  const bool asks_user = commands.size() != letters.size();
  // A probe with nothing to try has failed without being asked.
  int result = commands.empty() ? 1 : parts_.proxy_probe.Probe(commands);
  // A probe that neither found a way nor was given up is followed by a probe with "d" when the
  // letters held a d.
  if (asks_user && result != ProxyProbe::kWayFound && result != ProxyProbe::kGivenUp) {
    result = parts_.proxy_probe.Probe("d");
  }
  if (result == ProxyProbe::kWayFound) return true;
  // A probe the user gave up ends the start without an error box; any other failure shows kNoProxy
  // first.
  if (result != ProxyProbe::kGivenUp) parts_.dialogs.ShowError(std::string(texts::kNoProxy));
  EndDialog();
  FailStart();
  return false;
}

bool TMainForm::CreateSession() {
  // WMSessionEnded also calls this for a restart; a failure there ends the program like a failed
  // start.
  try {
    session_ = parts_.create_session(*protocol_);
    return true;
  } catch (const std::exception& e) {
    parts_.log.Log(e.what());
  }
  EndDialog();
  protocol_.reset();  // its destructor never throws
  FailStart();
  return false;
}

void TMainForm::EndDialog() {
  parts_.start_screen.Close();
  if (session_) {
    // No display text is passed, so the exit sequence shows its stored message.
    parts_.exit_sequence.RunExitSequence(session_->EndFlag(), session_->EndText(), {});
  } else {
    parts_.exit_sequence.RunExitSequence(false, {}, {});
  }
}

void TMainForm::FailStart() {
  start_failed_ = true;
  Close();
}

void TMainForm::Close() {
  if (closed_) return;
  // Once the session runs, a close that FormCloseQuery refuses leaves the form open.
  if (close_query_installed_ && !FormCloseQuery()) return;
  closed_ = true;
  parts_.tray.Hide();  // FormClose
  // Timers are cancelled so that no tick reaches a closed form.
  if (start_timer_ != 0) parts_.reactor.CancelTimer(start_timer_);
  if (timer1_ != 0) parts_.reactor.CancelTimer(timer1_);
  start_timer_ = timer1_ = 0;
  parts_.window.Close();
}

bool TMainForm::FormCloseQuery() {
  if (close_without_questions_) return true;
  auto& konfig = parts_.konfig;
  // The panel's extended state is stored for the next start.
  konfig.StoreKeyInt("ilgu", parts_.panel.Extended() ? 1 : 0);
  // A start page meant for one start is not opened again.
  if (konfig.Get(IntKey::upas) == 1) konfig.StoreKey("upps", "");
  if (konfig.Get(IntKey::upae) == 1) konfig.StoreKey("uppe", "");
  if (session_) session_->EndSession();
  if (protocol_) protocol_->NotifyClosing();
  // The close is refused until the exit sequence has run; WMSessionEnded runs it and then calls
  // Close again.
  return parts_.exit_sequence.ExitDone();
}

void TMainForm::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // Cleared first, so handlers already queued find no form.
  handle_.Clear();
  if (start_timer_ != 0) parts_.reactor.CancelTimer(start_timer_);
  if (timer1_ != 0) parts_.reactor.CancelTimer(timer1_);
  start_timer_ = timer1_ = 0;
  // The session is destroyed before the protocol it was created from.
  session_.reset();
  protocol_.reset();
}

void TMainForm::SystemCloseRequested() {
  // When the panel exists, it receives the request instead of the form closing directly.
  if (parts_.panel.Exists()) {
    parts_.panel.CloseRequest();
  } else {
    Close();
  }
}

void TMainForm::ShowSessionUI() {
  // Runs once; later calls change nothing.
  if (session_ui_shown_) return;
  session_ui_shown_ = true;
  parts_.start_screen.Close();
  parts_.panel.MakeVisible();
  OpenCompartments();
  parts_.tray.Show();
}

void TMainForm::OpenCompartments() {
  auto& konfig = parts_.konfig;
  auto& panel = parts_.panel;
  // A setting of 0 leaves its compartment out, 1 shows it closed, 2 shows it open.
  const auto apply = [&](Compartment compartment, std::int32_t value) {
    if (value > 0) panel.SetCompartmentOpen(compartment, value == 2);
  };
  apply(Compartment::kApplications, konfig.Get(IntKey::faws));
  apply(Compartment::kMonitor, konfig.Get(IntKey::fmos));
  const std::int32_t voice = konfig.Get(IntKey::fasb);
  if (voice > 0) {
    // Voice opens only when nmix is off or the panel reports voice usable. With fasb 2 and voice
    // unusable, the compartment is shown closed.
    const bool usable = !konfig.Get(BoolKey::nmix) || panel.VoiceUsable();
    panel.SetCompartmentOpen(Compartment::kVoice, voice == 2 && usable);
  }
  // The video setting is applied only when positive, and then the second video is always shown
  // closed.
  if (konfig.Get(IntKey::fvsi) > 0) {
    apply(Compartment::kVideo, konfig.Get(IntKey::fvsi));
    panel.SetCompartmentOpen(Compartment::kSecondVideo, false);
  }
  apply(Compartment::kChat, konfig.Get(IntKey::fcsb));
  apply(Compartment::kWhiteboard, konfig.Get(IntKey::fwbs));
  apply(Compartment::kFileTransfer, konfig.Get(IntKey::ffts));
  apply(Compartment::kFavourites, konfig.Get(IntKey::ffls));
  apply(Compartment::kClipboardNotes, konfig.Get(IntKey::fzsi));
  apply(Compartment::kNews, konfig.Get(IntKey::fnws));
  apply(Compartment::kAbout, konfig.Get(IntKey::fabs));
  // A positive fsys is raised to 2; 0 is left as it is.
  if (konfig.Get(IntKey::fsys) > 0) konfig.Set(IntKey::fsys, 2);
  panel.SetCompartmentOpen(Compartment::kParticipants, false);
}

void TMainForm::CreateCompartmentForms() { parts_.panel.Initialise(); }

void TMainForm::ToggleShowerAllowEvents() {
  if (!session_) return;
  // The setting is stored, so the next start passes it to SetRemoteControl. Withdrawing the
  // permission also cancels a running transfer.
  const bool granted = !session_->RemoteControlGranted();
  session_->SetRemoteControl(granted);
  parts_.konfig.Set(BoolKey::infs, granted);
  if (!granted) session_->CancelRunningTransfer();
}

void TMainForm::Timer1Timer() {
  if (session_) PollF12();
}

void TMainForm::PollF12() {
  const auto& konfig = parts_.konfig;
  // F12 is polled only when afmg is set and pvkc names F12.
  const bool polled = konfig.Get(BoolKey::afmg) && konfig.Get(IntKey::pvkc) == kF12;
  const bool down = polled && parts_.keyboard.IsDown(PolledKey::kF12);
  // Only the press counts: a key held across several ticks must not toggle again and again.
  if (down && !f12_was_down_) {
    const auto& keys = parts_.keyboard;
    // Modifiers form a bit mask: Shift with Alt gives 1 | 4 = 5, so the values range from 0 to 15.
    const int combination =
        (keys.IsDown(PolledKey::kShift) ? 1 : 0) | (keys.IsDown(PolledKey::kCtrl) ? 2 : 0) |
        (keys.IsDown(PolledKey::kAlt) ? 4 : 0) | (keys.IsDown(PolledKey::kRightAlt) ? 8 : 0);
    if (konfig.ShowKeyCombinationAllowed(combination)) HotKeyPressed(combination);
  }
  // Updated even when polling is off, so switching it on again does not count a key that was
  // already held as a new press.
  f12_was_down_ = down;
}

void TMainForm::HotKeyPressed(int id) {
  if (!parts_.panel.Exists()) return;
  // The values 0 to 15, which is every value PollF12 produces, need granted remote control while
  // showing. The values 64 to 79 need only a session.
  if (id >= 0 && id <= 15) {
    if (session_ && session_->RemoteControlGranted() && session_->IsShowing()) {
      parts_.panel.ShowKeyPressed();
    }
  } else if (id >= 64 && id <= 79) {
    if (session_) parts_.panel.ShowKeyPressed();
  }
}

void TMainForm::WMSessionEnded(bool restart) {
  if (!session_) return;  // a late copy of the message for a session already gone
  auto& konfig = parts_.konfig;
  session_->ResetShowMode();
  parts_.panel.Reset();
  session_->CloseSessionDialogs();
  parts_.window.BringToForeground();

  // A recording is finished instead of asking for comments; the dialog appears only when komm is
  // empty and comments are wanted.
  if (session_->HasRecordingWriter()) {
    session_->FinishRecording();
  } else if (konfig.Get(TextKey::komm).empty() && konfig.CommentsWanted()) {
    parts_.dialogs.ShowCommentDialog();
  }
  session_->SetCommentBuffers(CutToCharacters(konfig.Get(TextKey::komm), kCommentBufferChars),
                              CutToCharacters(konfig.Get(TextKey::comm), kCommentBufferChars));

  // On a restart, timer1_ keeps running and the new session is made the same way as at the start.
  if (restart) {
    session_.reset();
    CreateSession();
    return;
  }
  // The end flag and reason are read before the session is destroyed.
  const bool end_flag = session_->EndFlag();
  const std::string reason = session_->EndText();
  session_.reset();
  if (timer1_ != 0) parts_.reactor.CancelTimer(timer1_);
  timer1_ = 0;
  // Cleared so that an F12 held at the end is not taken as down by a later poll.
  f12_was_down_ = false;
  // Runs before Close so that FormCloseQuery finds ExitDone true. session_ is already empty, so
  // the session is not ended twice.
  parts_.exit_sequence.RunExitSequence(end_flag, reason, EndDisplayText(reason));
  Close();
  // The self-removal starts only after the window was closed.
  if (konfig.Get(BoolKey::dpfa)) parts_.exit_sequence.StartSelfRemoval();
}

void TMainForm::WMShowServerMessage(const std::string& text) {
  parts_.window.BringToForeground();
  parts_.dialogs.ShowWarning(text);
}

void TMainForm::WMTransportConnected() {
  // While the panel is still sliding in, the video waits for WMPanelSettled.
  if (parts_.panel.Exists() && !parts_.panel.SlideInFinished()) return;
  WMPanelSettled();
}

void TMainForm::WMPanelSettled() {
  // The video is resumed at most once per start, and only with a session.
  if (video_resumed_ || !session_) return;
  if (parts_.konfig.Get(IntKey::fvsi) > 0) session_->ResumeVideoPreview();
  video_resumed_ = true;
}

void TMainForm::WMDragNotify(int code) {
  // Each drag code acts only in the matching session state, showing or watching. A missing session
  // makes codes 0 to 2 do nothing.
  switch (code) {
    case 0:
      if (session_ && session_->IsShowing()) session_->PauseScreenUpdates();
      break;
    case 1:
      if (session_ && session_->IsWatching()) session_->LeaveViewerDragMode();
      if (session_ && session_->IsShowing()) session_->ResumeScreenUpdates();
      break;
    case 2:
      if (session_ && session_->IsWatching()) session_->FinishViewerDrop();
      break;
    case 4:
      parts_.panel.RefreshFileTransfer();
      break;
    default:  // 3 and 5 need nothing here
      break;
  }
}

}  // namespace kx::startup
