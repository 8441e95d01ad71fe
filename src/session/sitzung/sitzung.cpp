/*
 * Runs one session. The constructor binds the borrowed parts, builds the collaborators and starts
 * the calling transport, plus the listener with ptpb. Transport events come in through
 * OnCallerEvent and OnListenerEvent and become status texts, statistics, connection state and end
 * texts. Ending flows from EndSession through the close timer to the transports' close events and
 * PostSessionEnded, which posts at most once. The destructor writes the report and signs off, then
 * frees the transports before the screen roles and features. destroying_ and race_.Switching()
 * silence events raised during teardown or while the losing transport closes.
 */
#include "session/sitzung/sitzung.h"

#include <stdexcept>
#include <utility>

#include "foundation/int_text.h"
#include "session/sitzung/session_report.h"
#include "session/sitzung/sitzung_texts.h"
#include "session/versions/program_modules.h"

namespace kx::session::sitzung {
namespace {

using config::BoolKey;
using config::IntKey;
using config::TextKey;
using foundation::IntToStr;

// The constructor gets its std::runtime_error from here: the cipher's key and StartCaller both
// read the connection data.
const mediation::TVerbindungsDaten2& ConnectionData(const mediation::tSMProt& protocol) {
  if (!protocol.connection_data) throw std::runtime_error("Session without connection data");
  return *protocol.connection_data;
}

// The key text of the connection data keys the peer cipher.
std::string SessionKey(const mediation::tSMProt& protocol) {
  // An empty key in the connection data falls back to the protocol object's own session key.
  const std::string& key = ConnectionData(protocol).session_key;
  return key.empty() ? protocol.session_key : key;
}

}  // namespace

// Members are initialised in declaration order, not list order. parts_ is declared first, so every
// reference below binds into the moved parts, and the collaborators, declared last, see the state
// they are handed through *this already built.
tSitzung::tSitzung(SitzungParts parts)
    : parts_(std::move(parts)),
      surface_(parts_.surface),
      konfig_(parts_.konfig),
      session_number_(static_cast<std::uint32_t>(parts_.protocol.session_number)),
      shower_(parts_.shower != nullptr ? *parts_.shower : no_shower_),
      viewer_(parts_.viewer != nullptr ? *parts_.viewer : no_viewer_),
      features_(parts_.features),
      cipher_(SessionKey(parts_.protocol)),
      versions_(parts_.options.own_version.build),
      start_time_(parts_.clock.Now()),
      start_ms_(parts_.clock.MonotonicMs()),
      grant_(konfig_, parts_.hot_keys, parts_.permission, *this),
      recording_(parts_.clock, konfig_,
                 {parts_.options.version_text, parts_.options.recording_directory, start_time_},
                 features_, *this, parts_.log),
      pacing_(parts_.reactor,
              [this](net::tConnection& connection, std::span<const std::uint8_t> data) {
                // IdlePacing decides when a received cycle runs; the cycle itself is this
                // session's RunCycle.
                return RunCycle(connection, data);
              }),
      race_(parts_.registry, parts_.clock, parts_.random, parts_.tickets, parts_.log,
            {.caller = [this](net::CallerEvent event, std::int64_t value,
                              std::string_view) { OnCallerEvent(event, value); },
             .listener = [this](net::ListenerEvent event, std::int64_t value,
                                std::string_view) { OnListenerEvent(event, value); },
             .main_form =
                 [this](int message) {
                   // Only the transport-connected message is passed on; other main-form messages
                   // are dropped.
                   if (message == net::tCallerTransport::kWMTransportConnected) {
                     surface_.TransportConnected();
                   }
                 },
             .no_session =
                 [this](net::tTransport& owner, std::uint32_t key) {
                   // A transport that finds no session for an incoming key gets a peer link only
                   // for this session's number, and only while it holds none, so a second
                   // connection with the same key makes no second session.
                   if (key == session_number_ && owner.SessionCount() == 0) {
                     owner.CreateSession<PeerLinkSession>(key, static_cast<PeerLinkOwner&>(*this));
                   }
                 }}) {
  // Not connected; the role until a transport connects.
  role_text_ = konfig_.Get(IntKey::hosi) != -1 ? "MS3Caller" : "S3Caller";
  // Local input for the peer ends an idle pause.
  viewer_.SetInputNotice([this] { pacing_.EndPauseEarly(); });
  // A false ingz is written back.
  versions::RegisterProgramModules(versions_);
  if (!konfig_.Get(BoolKey::ingz)) parts_.konfig.Set(BoolKey::ingz, false);
  surface_.SetPanelSessionState(SessionSurface::kPanelWaiting);
  // The caller always starts; with ptpb the role first reads "Listener", and CallerConnected or
  // ListenerConnected later set it from the winner.
  StartCaller();
  if (konfig_.Get(BoolKey::ptpb)) {
    role_text_ = "Listener";
    StartListener();
  }
}

tSitzung::~tSitzung() {
  // Set first so that events raised while race_.Free() closes the connections are ignored by both
  // handlers.
  destroying_ = true;
  // A pending close callback captures this, so it is cancelled before the object goes.
  if (close_timer_ != 0) parts_.reactor.CancelTimer(close_timer_);
  // The viewer's notice captures pacing_, which is destroyed with this object.
  viewer_.SetInputNotice({});
  shower_.SetInputBlocking(false, false);
  // Only a session with a nonzero number writes its report and signs off at the mediation server.
  if (session_number_ != 0) WriteReport();
  // The transports go first: their connections call back into this object while they go.
  race_.Free();
  // A role left running would keep the viewer's window with its last picture, or the keys and
  // buttons the participant holds pressed on this display.
  if (IsWatching()) viewer_.StopViewer();
  if (IsShowing()) shower_.StopShower();
  client_.reset();
  temp_folder_.reset();
  // What the features keep for one session (the file store's folder, for one) goes with it.
  features_.Notify(SessionEvent::kSessionClosed);
}

// ---- Creation ----

void tSitzung::StartCaller() {
  // An address that cannot be parsed is logged and skipped; the remaining ones, even none, go to
  // the caller.
  std::vector<net::tSocketAddress> addresses;
  for (const std::string& text : ConnectionData(parts_.protocol).addresses) {
    try {
      addresses.push_back(net::tSocketAddress::FromText(text));
    } catch (const std::exception& e) {
      Log("Unusable server address:<tab>" + text);
    }
  }
  net::tCallerTransport::Config config;
  config.session_number = session_number_;
  config.peks = konfig_.Get(IntKey::peks);
  config.bpki = konfig_.Get(IntKey::bpki);
  config.tvpb = konfig_.Get(BoolKey::tvpb);
  if (parts_.options.tunnel) config.tunnel.emplace(*parts_.options.tunnel);
  race_.StartCaller(std::move(config), std::move(addresses));
}

void tSitzung::StartListener() {
  TransportRace::ListenerSetup setup;
  setup.config.listen_address = parts_.options.listen_address;
  setup.config.session_number = session_number_;
  setup.tcp_port = parts_.options.listen_tcp_port;
  // The HTTP port is set only when listen_http is on.
  if (parts_.options.listen_http) setup.http_port = parts_.options.listen_http_port;
  race_.StartListener(std::move(setup));
}

// ---- Transport events ----

void tSitzung::OnCallerEvent(net::CallerEvent event, std::int64_t value) {
  // While switching, only the transport being closed raises events; they end nothing.
  if (destroying_ || race_.Switching()) return;
  using net::CallerEvent;
  switch (event) {
    case CallerEvent::kProbing:
      Status(texts::kProbing);
      break;
    case CallerEvent::kProbeConnected:
      Status(texts::kProbeConnected);
      break;
    case CallerEvent::kServerTaken:
      Status(texts::kServerTaken);
      break;
    case CallerEvent::kReachedByTcp:
      transport_kind_ = "TCP";
      break;
    case CallerEvent::kReachedByHttp:
      transport_kind_ = "HTTP";
      break;
    // Each waiting event may advance the dots and asks the main form to show the session
    // interface; the form keeps count of how often.
    case CallerEvent::kWaiting:
      WaitingStep();
      surface_.ShowSessionUI();
      break;
    case CallerEvent::kConnected:
      CallerConnected();
      break;
    // A received packet also refreshes the line shown to the screen; a sent packet only feeds the
    // statistics.
    case CallerEvent::kDataReceived:
      statistics_.PacketReceived(value, parts_.clock.MonotonicMs());
      MeasuredLine();
      break;
    case CallerEvent::kDataSent:
      statistics_.PacketSent(value, parts_.clock.MonotonicMs());
      break;
    case CallerEvent::kPeerError:
      PeerError(value, false);
      break;
    case CallerEvent::kErrorSent:
      PeerTold();
      break;
    case CallerEvent::kClosed:
      TransportClosed();
      break;
    case CallerEvent::kSocketFailed:
      end_text_.SocketError(value);
      break;
    // No server could be reached: the end text is set and the end is posted without restart, even
    // though no transport connected.
    case CallerEvent::kNoServer:
      end_text_.NoServer();
      PostSessionEnded(false);
      break;
    case CallerEvent::kConnectionIdAssigned:
    case CallerEvent::kConnectSent:
      break;
  }
}

void tSitzung::OnListenerEvent(net::ListenerEvent event, std::int64_t value) {
  if (destroying_ || race_.Switching()) return;  // see OnCallerEvent
  using net::ListenerEvent;
  switch (event) {
    // Here the value is the port being listened on.
    case ListenerEvent::kListening:
      Log("Listening on port " + IntToStr(value));
      break;
    case ListenerEvent::kTestAnsweredTcp:
      Status(texts::kTestAnsweredTcp);
      break;
    case ListenerEvent::kTestAnsweredHttp:
      Status(texts::kTestAnsweredHttp);
      break;
    case ListenerEvent::kConnectionCreatedTcp:
      Status(texts::kUsingTcp);
      transport_kind_ = "TCP";
      break;
    case ListenerEvent::kConnectionCreatedHttp:
      Status(texts::kUsingHttp);
      transport_kind_ = "HTTP";
      break;
    case ListenerEvent::kConnected:
      ListenerConnected();
      break;
    case ListenerEvent::kDataReceived:
      statistics_.PacketReceived(value, parts_.clock.MonotonicMs());
      MeasuredLine();
      break;
    case ListenerEvent::kDataSent:
      statistics_.PacketSent(value, parts_.clock.MonotonicMs());
      break;
    case ListenerEvent::kPeerError:
      PeerError(value, true);
      break;
    case ListenerEvent::kErrorSent:
      PeerTold();
      break;
    case ListenerEvent::kSocketFailed:
      end_text_.SocketError(value);
      break;
    case ListenerEvent::kClosed:
      TransportClosed();
      break;
    case ListenerEvent::kSetUp:
    case ListenerEvent::kConnectWait:
    case ListenerEvent::kNotAPacket:
      break;
  }
}

void tSitzung::CallerConnected() {
  // Once the end is posted, a late caller connection changes nothing.
  if (end_posted_) return;
  // The role becomes "Caller" only in a ptpb race the caller won; without ptpb it stays S3Caller
  // or MS3Caller from construction.
  if (konfig_.Get(BoolKey::ptpb) && race_.CallerWon()) role_text_ = "Caller";
  surface_.ShowSessionUI();
  ConnectedCommon();
}

void tSitzung::ListenerConnected() {
  if (konfig_.Get(BoolKey::ptpb) && race_.ListenerWon()) role_text_ = "Listener";
  ConnectedCommon();
}

void tSitzung::ConnectedCommon() {
  Status(texts::kConnected);
  surface_.SetPanelConnected();
  features_.Notify(SessionEvent::kConnected);
}

void tSitzung::PeerError(std::int64_t code, bool listener) {
  end_text_.PeerError(code, listener);
  // Only the state and the end text change here; the end itself is posted by the close event that
  // follows.
  SetConnected(false);
}

void tSitzung::TransportClosed() {
  SetConnected(false);
  end_text_.Closed();
  // The end is posted with restart_, so a restart chosen earlier is carried to the main form.
  PostSessionEnded(restart_);
}

void tSitzung::WaitingStep() {
  if (connected_) return;
  const std::int64_t now = parts_.clock.MonotonicMs();
  // Steps at most 500 ms apart are dropped; the first step always runs because the last time
  // starts at 0.
  if (last_waiting_step_ms_ != 0 && now - last_waiting_step_ms_ <= kWaitingStepMs) return;
  last_waiting_step_ms_ = now;
  dots_ += ".";
  // Starting from "..", the steps show "...", "", ".", ".." and then repeat.
  if (dots_ == "....") dots_.clear();
  // With gsnr set, the waiting display shows the peer text instead of the session number.
  const std::string name =
      konfig_.Get(IntKey::gsnr) != 0 ? std::string(texts::kWaitingPeer) : IntToStr(session_number_);
  surface_.ShowWaitingText(name + dots_);
}

void tSitzung::Status(std::string_view text) { surface_.SetStartScreenStatus(std::string(text)); }

void tSitzung::Log(std::string_view line) {
  // Without a log sink, lines are dropped.
  if (parts_.log) parts_.log(line);
}

void tSitzung::SetConnected(bool connected) {
  if (connected == connected_) return;
  connected_ = connected;
  // connection_time_ changes only on a real change of state, both on connect and on disconnect.
  connection_time_ = parts_.clock.Now();
}

void tSitzung::MeasuredLine() {
  // tcp_connection is true for TCP and also while no transport kind is known yet.
  shower_.SetLine({.throughput = statistics_.Throughput(),
                   .base_latency_ms = statistics_.BaseLatencyMs(),
                   .tcp_connection = transport_kind_ != "HTTP"});
}

// ---- Ending ----

void tSitzung::EndSession() {
  features_.Notify(SessionEvent::kEndRequested);
  // Example: the first and second calls close gracefully, and from the third on end_count_ >= 3
  // closes at once.
  ++end_count_;
  // A session that never connected posts its end now, without restart; PostSessionEnded ignores
  // any repeat.
  if (!connected_) PostSessionEnded(false);
  // Inside a cycle the close waits for the next dispatch, so the delivering connection is not
  // freed under it.
  if (in_cycle_) {
    CloseOnNextDispatch(end_count_ >= 3);
  } else {
    CloseTransports(end_count_ >= 3);
  }
}

void tSitzung::PeerTold() {
  // This only acts after EndSession was called; then the close is forced at the next dispatch.
  if (end_count_ > 0) CloseOnNextDispatch(true);
}

void tSitzung::CloseOnNextDispatch(bool at_once) {
  // Once any request asks for an immediate close it stays that way, and all pending requests share
  // one timer.
  close_at_once_ = close_at_once_ || at_once;
  if (close_timer_ != 0) return;
  close_timer_ = parts_.reactor.StartOneShot(std::chrono::milliseconds(0), [this] {
    // Cleared before closing so the destructor does not cancel a timer that has already fired, and
    // a later request can schedule again.
    close_timer_ = 0;
    CloseTransports(close_at_once_);
  });
}

void tSitzung::CloseTransports(bool at_once) { race_.Close(at_once); }

void tSitzung::PostSessionEnded(bool restart) {
  if (end_posted_) return;
  // Guarantees one post per session, whichever path ends it first.
  end_posted_ = true;
  if (parts_.post_session_ended) parts_.post_session_ended(restart);
}

void tSitzung::WriteReport() {
  ReportInput input;
  input.role = role_text_;
  input.kind = transport_kind_;
  // peks 3 is the GET-only tunnel mode.
  input.get_only = konfig_.Get(IntKey::peks) == 3;
  input.version_text = parts_.options.version_text;
  input.end_text = end_text_.Text();
  input.session_number = static_cast<std::int32_t>(session_number_);
  // Whole seconds from the monotonic clock, so changes to the wall clock do not affect the
  // duration.
  input.duration_seconds = (parts_.clock.MonotonicMs() - start_ms_) / 1000;
  input.statistics = &statistics_;
  input.label1 = konfig_.Get(TextKey::kom1);
  input.label2 = konfig_.Get(TextKey::kom2);
  input.preset1 = konfig_.Get(TextKey::komm);
  input.preset2 = konfig_.Get(TextKey::comm);
  input.buffer1 = comment1_;
  input.buffer2 = comment2_;
  if (ReportIsLogged(input)) {
    for (const std::string& line : SessionReportLines(input)) Log(line);
  }
  const ParticipantIdentity identity{parts_.protocol.side_number, parts_.protocol.display_name,
                                     konfig_.Get(IntKey::vtnr)};
  // The sign-off goes out every time, even when the log lines were skipped.
  parts_.protocol.SignOff(ParticipantInfo(input, identity).SaveToString());
}

// ---- Main form's calls ----

void tSitzung::CloseSessionDialogs() { features_.Notify(SessionEvent::kDialogsClosing); }

std::filesystem::path tSitzung::SessionTempFolder() {
  // The folder is made on first use; on failure the error is logged and an empty path returned,
  // and with temp_folder_ still empty the next call tries again.
  if (!temp_folder_) {
    try {
      temp_folder_.emplace("kavalonix-" + IntToStr(session_number_) + "-");
    } catch (const std::exception& e) {
      Log(std::string("Session folder:<tab>") + e.what());
      return {};
    }
  }
  return temp_folder_->Path();
}

}  // namespace kx::session::sitzung
