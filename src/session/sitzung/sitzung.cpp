#include "session/sitzung/sitzung.h"

#include <stdexcept>
#include <utility>

#include "foundation/int_text.h"
#include "session/sitzung/session_hot_keys.h"
#include "session/sitzung/session_report.h"
#include "session/versions/program_modules.h"

namespace kx::session::sitzung {
namespace {

using config::BoolKey;
using config::IntKey;
using config::TextKey;
using foundation::IntToStr;

template <class T>
T& Or(T* given, T& fallback) {
  return given != nullptr ? *given : fallback;
}

const mediation::TVerbindungsDaten2& ConnectionData(const mediation::tSMProt& protocol) {
  if (!protocol.connection_data) throw std::runtime_error("Session without connection data");
  return *protocol.connection_data;
}

// The key text of the connection data keys the peer cipher.
std::string SessionKey(const mediation::tSMProt& protocol) {
  const std::string& key = ConnectionData(protocol).session_key;
  return key.empty() ? protocol.session_key : key;
}

}  // namespace

tSitzung::tSitzung(SitzungParts parts)
    : parts_(std::move(parts)),
      surface_(parts_.surface),
      konfig_(parts_.konfig),
      session_number_(static_cast<std::uint32_t>(parts_.protocol.session_number)),
      screen_(Or<ScreenSeam>(parts_.screen.get(), no_screen_)),
      participants_(Or(parts_.modules.participants, no_participants_)),
      permission_(Or(parts_.modules.permission, no_permission_)),
      video_(Or(parts_.modules.video, no_video_)),
      dialogs_(Or(parts_.modules.dialogs, no_dialogs_)),
      cipher_(SessionKey(parts_.protocol)),
      versions_(parts_.options.own_version.build) {
  // Not connected yet: the clocks start, and the role text holds until a transport connects.
  start_time_ = parts_.clock.Now();
  start_ms_ = parts_.clock.MonotonicMs();
  role_text_ = konfig_.Get(IntKey::hosi) != -1 ? "MS3Caller" : "S3Caller";
  // Local input for the peer ends an idle pause.
  screen_.SetInputNotice([this] { EndPauseEarly(); });
  // The program's modules take part in the version agreement; a false ingz is written back.
  versions::RegisterProgramModules(versions_);
  if (!konfig_.Get(BoolKey::ingz)) parts_.konfig.Set(BoolKey::ingz, false);
  // The show-permission mode from smon (hsmo forces it on); for the mode 2 this system counts
  // as the newer family, where it means off.
  show_permission_mode_ = konfig_.Get(IntKey::smon) == 1 || konfig_.Get(BoolKey::hsmo);
  // The second hot key set is registered only when afmg asks for it.
  if (konfig_.Get(BoolKey::afmg)) {
    RegisterSecondKeys(
        parts_.hot_keys,
        {konfig_.Get(IntKey::pvkc), static_cast<unsigned>(konfig_.Get(IntKey::pmbm)),
         konfig_.Get(IntKey::fvkc), static_cast<unsigned>(konfig_.Get(IntKey::fmbm))});
  } else {
    UnregisterSecondKeys(parts_.hot_keys);
  }
  // The panel shows that the session waits for its peer.
  surface_.SetPanelSessionState(SessionSurface::kPanelWaiting);
  // The caller always; with ptpb also a listener for a direct connection, and the role says so.
  CreateCaller();
  if (konfig_.Get(BoolKey::ptpb)) {
    role_text_ = "Listener";
    CreateListener();
  }
}

tSitzung::~tSitzung() {
  destroying_ = true;
  if (close_timer_ != 0) parts_.reactor.CancelTimer(close_timer_);
  screen_.SetInputNotice({});
  DropPausedCycle();
  UnregisterShowKeys(parts_.hot_keys);
  UnregisterSecondKeys(parts_.hot_keys);
  // The question outlives this session; its answer must not come back here.
  if (permission_.IsOpen()) permission_.Close();
  screen_.SetInputBlocking(false, false);
  if (session_number_ != 0) WriteReport();
  // The transports go first: their connections call back into this object while they go.
  listener_.reset();
  caller_.reset();
  // A role left running would keep the viewer's window with its last picture, or the keys and
  // buttons the participant holds pressed on this display.
  if (IsWatching()) screen_.StopViewer();
  if (IsShowing()) screen_.StopShower();
  writer_.reset();
  client_.reset();
  temp_folder_.reset();
}

// ---- Creation ----

void tSitzung::RegisterHook(net::tTransport& transport) {
  transport.SetNoSessionHook([this](net::tTransport& owner, std::uint32_t key) {
    if (key == session_number_ && owner.SessionCount() == 0) {
      owner.CreateSession<PeerLinkSession>(key, static_cast<PeerLinkOwner&>(*this));
    }
  });
}

void tSitzung::CreateCaller() {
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
  caller_ = std::make_unique<net::tCallerTransport>(
      parts_.registry, parts_.tickets, parts_.log,
      [this](int event, std::int64_t value, std::string_view) { OnCallerEvent(event, value); },
      [this](int message) {
        if (message == net::tCallerTransport::kWMTransportConnected) surface_.TransportConnected();
      },
      std::move(config), std::move(addresses));
  RegisterHook(*caller_);
  caller_->Start();
}

void tSitzung::CreateListener() {
  net::tListenerTransport::Config config;
  config.listen_address = parts_.options.listen_address;
  config.session_number = session_number_;
  config.ports.push_back(net::tListenerTransport::TcpPort(parts_.options.listen_tcp_port));
  if (parts_.options.listen_http) {
    chains_ = std::make_unique<net::tunnel::ChainTable>(parts_.clock, parts_.random);
    config.ports.push_back(
        net::tListenerTransport::HttpPort(parts_.options.listen_http_port, *chains_));
  }
  listener_ = std::make_unique<net::tListenerTransport>(
      parts_.registry, parts_.random, parts_.tickets, parts_.log,
      [this](int event, std::int64_t value, std::string_view) { OnListenerEvent(event, value); },
      std::move(config));
  RegisterHook(*listener_);
  listener_->Start();
}

// ---- Transport events ----

void tSitzung::OnCallerEvent(int event, std::int64_t value) {
  // While switching, only the transport being closed raises events; they end nothing.
  if (destroying_ || switching_) return;
  switch (event) {
    case 0:
      Status("Teste Verbindung ");
      break;
    case 1:
      Status("Teste Verbindung 1...");
      break;
    case 2:
      Status("Teste Verbindung 2...");
      break;
    case 3:
      transport_kind_ = "TCP";
      break;
    case 4:
      transport_kind_ = "HTTP";
      break;
    case 5:
      WaitingStep();
      surface_.ShowSessionUI();
      break;
    case 8:
      CallerConnected();
      break;
    case 9:
      statistics_.PacketReceived(value, parts_.clock.MonotonicMs());
      MeasuredLine();
      break;
    case 10:
      statistics_.PacketSent(value, parts_.clock.MonotonicMs());
      break;
    case 11:
      PeerError(value, false);
      break;
    case 12:
      PeerTold();
      break;
    case 14:
      TransportClosed();
      break;
    case 15:
      SocketError(value);
      break;
    case 16:
      end_text_ = kUnusableSystemText;
      PostSessionEnded(false);
      break;
    default:
      break;
  }
}

void tSitzung::OnListenerEvent(int event, std::int64_t value) {
  if (destroying_ || switching_) return;  // see OnCallerEvent
  switch (event) {
    case 1:
      Log("Listening on port " + IntToStr(value));
      break;
    case 2:
      Status("empfange Verbindung 1");
      break;
    case 3:
      Status("empfange Verbindung 2");
      break;
    case 4:
      Status("verwende Verbindung 1");
      transport_kind_ = "TCP";
      break;
    case 5:
      Status("verwende Verbindung 2");
      transport_kind_ = "HTTP";
      break;
    case 7:
      ListenerConnected();
      break;
    case 8:
      statistics_.PacketReceived(value, parts_.clock.MonotonicMs());
      MeasuredLine();
      break;
    case 9:
      statistics_.PacketSent(value, parts_.clock.MonotonicMs());
      break;
    case 10:
      PeerError(value, true);
      break;
    case 11:
      PeerTold();
      break;
    case 13:
      SocketError(value);
      break;
    case 15:
      TransportClosed();
      break;
    default:
      break;
  }
}

void tSitzung::CallerConnected() {
  if (end_posted_) return;
  if (konfig_.Get(BoolKey::ptpb) && listener_ != nullptr) {
    switching_ = true;
    Log("shutting down listener");
    role_text_ = "Caller";
    std::unique_ptr<net::tListenerTransport> listener = std::move(listener_);
    listener->CloseAll();
    listener.reset();
    chains_.reset();
    switching_ = false;
  }
  surface_.ShowSessionUI();
  ConnectedCommon();
}

void tSitzung::ListenerConnected() {
  if (konfig_.Get(BoolKey::ptpb) && caller_ != nullptr) {
    switching_ = true;
    role_text_ = "Listener";
    Log("shutting down caller");
    std::unique_ptr<net::tCallerTransport> caller = std::move(caller_);
    caller->CloseAll();
    caller.reset();
    switching_ = false;
  }
  ConnectedCommon();
}

void tSitzung::ConnectedCommon() {
  Status("Verbunden ...");
  surface_.SetPanelConnected();
  video_.Connected();
}

void tSitzung::PeerError(std::int64_t code, bool listener) {
  if (code == 893) {
    end_text_ += "\r\nGegenstelle verweigert die Verbindung";
  } else if (code > 1 && (listener || code != 892)) {
    end_text_ += "\r\nFehler bei Kunde: " + IntToStr(code);
  }
  if (!switching_) SetConnected(false);
}

void tSitzung::SocketError(std::int64_t code) {
  if (code == 0 || code == 1) return;
  if (code == 800 || code == 12002) {
    end_text_ += "\r\nVerbindung wurde unterbrochen";
  } else {
    end_text_ += "\r\nFehlercode: " + IntToStr(code);
  }
}

void tSitzung::TransportClosed() {
  if (switching_) return;
  SetConnected(false);
  if (end_text_.empty()) end_text_.push_back(' ');
  PostSessionEnded(restart_);
}

void tSitzung::WaitingStep() {
  if (connected_) return;
  const std::int64_t now = parts_.clock.MonotonicMs();
  if (last_waiting_step_ms_ != 0 && now - last_waiting_step_ms_ <= kWaitingStepMs) return;
  last_waiting_step_ms_ = now;
  dots_ += ".";
  if (dots_ == "....") dots_.clear();
  const std::string name =
      konfig_.Get(IntKey::gsnr) != 0 ? std::string("Kunde") : IntToStr(session_number_);
  surface_.ShowWaitingText(name + dots_);
}

void tSitzung::Status(const std::string& text) { surface_.SetStartScreenStatus(text); }

void tSitzung::Log(std::string_view line) {
  if (parts_.log) parts_.log(line);
}

void tSitzung::SetConnected(bool connected) {
  if (connected == connected_) return;
  connected_ = connected;
  connection_time_ = parts_.clock.Now();
}

void tSitzung::MeasuredLine() {
  screen_.SetLine(
      {statistics_.Throughput(), statistics_.BaseLatencyMs(), transport_kind_ != "HTTP"});
}

// ---- Ending ----

void tSitzung::EndSession() {
  video_.CloseSessionParts();
  ++end_count_;
  if (!connected_) PostSessionEnded(false);
  if (in_cycle_) {
    CloseOnNextDispatch(end_count_ >= 3);
  } else {
    CloseTransports(end_count_ >= 3);
  }
}

void tSitzung::PeerTold() {
  if (end_count_ > 0) CloseOnNextDispatch(true);
}

void tSitzung::CloseOnNextDispatch(bool at_once) {
  close_at_once_ = close_at_once_ || at_once;
  if (close_timer_ != 0) return;
  close_timer_ = parts_.reactor.StartOneShot(std::chrono::milliseconds(0), [this] {
    close_timer_ = 0;
    CloseTransports(close_at_once_);
  });
}

void tSitzung::CloseTransports(bool at_once) {
  const bool gracefully = !at_once;
  for (net::tTransport* transport : {static_cast<net::tTransport*>(caller_.get()),
                                     static_cast<net::tTransport*>(listener_.get())}) {
    if (transport == nullptr) continue;
    if (gracefully) {
      transport->CloseGracefully();
    } else {
      transport->CloseAll();
    }
  }
}

void tSitzung::PostSessionEnded(bool restart) {
  if (end_posted_) return;
  end_posted_ = true;
  if (parts_.post_session_ended) parts_.post_session_ended(restart);
}

void tSitzung::WriteReport() {
  ReportInput input;
  input.role = role_text_;
  input.kind = transport_kind_;
  input.get_only = konfig_.Get(IntKey::peks) == 3;
  input.version_text = parts_.options.version_text;
  input.end_text = end_text_;
  input.session_number = static_cast<std::int32_t>(session_number_);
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
  parts_.protocol.SignOff(ParticipantInfo(input, identity).SaveToString());
}

// ---- Main form's calls ----

void tSitzung::CloseSessionDialogs() {
  dialogs_.CloseShowPermissionDialog();
  dialogs_.ResetChatState();
  if (konfig_.Get(IntKey::fasb) > 0 || konfig_.Get(IntKey::fvsi) > 0) {
    dialogs_.CloseVoiceSourceQuestion();
  }
}

void tSitzung::ResumeVideoPreview() { video_.ResumePreview(); }

void tSitzung::CancelRunningTransfer() { dialogs_.CancelRunningTransfer(); }

std::filesystem::path tSitzung::SessionTempFolder() {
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
