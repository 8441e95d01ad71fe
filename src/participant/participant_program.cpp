/*
 * Runs one participant from its options to the end of its session. Run joins the session through
 * the mediation service over HTTP and picks the addresses to dial; any failure there ends with
 * "failed: …" and exit code 1. Connect then builds the whiteboard, screen, voice, files, chat,
 * peer and leg on its own stack and runs the reactor until the leg's end stops it. Progress goes
 * to status_ and diagnostics to log_. The return value is 0 for a clean end and 1 otherwise.
 */
#include "participant/participant_program.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "config/deployment_file.h"
#include "foundation/int_text.h"
#include "log/environment.h"
#include "mediation/rpc/client_keys.h"
#include "mediation/rpc/http_rpc_client_request_dispatcher_win_inet.h"
#include "mediation/rpc/http_rpc_client_runtime.h"
#include "mediation/rpc/rpc_crypto.h"
#include "net/socket_registry.h"
#include "net/thread_name_lookup.h"
#include "net/tunnel/tunnel_values.h"
#include "participant/draw_script.h"
#include "participant/live/live_options.h"
#include "participant/mediation_url.h"
#include "participant/participant_chat.h"
#include "participant/participant_files.h"
#include "participant/participant_leg.h"
#include "participant/participant_peer.h"
#include "participant/participant_screen.h"
#include "participant/participant_whiteboard.h"
#include "participant/session_join.h"
#include "participant/system_report_answer.h"
#include "sysinfo/report/linux_local_system_data.h"
#include "sysutil/computer_names.h"
#include "sysutil/linux_system_facts.h"
#include "sysutil/program_version.h"

namespace kx::participant {

// What Run hands to Connect. side is -1 until the join sets it.
struct ParticipantProgram::Session {
  std::int32_t number = 0;
  std::string key;
  std::string ticket;
  std::vector<net::tSocketAddress> addresses;
  bool direct = false;
  std::int32_t side = -1;
};

namespace {

// "cycles N" at 1000 and at every further power of ten, so a long session stays readable.
bool CycleMilestone(std::uint64_t cycles) {
  // Traced: 1000 becomes 100, then 10, then 1, giving true; 10000 is also true; 2000 stops at 2
  // and 999 returns early, both false.
  if (cycles < 1000) return false;
  while (cycles % 10 == 0) cycles /= 10;
  return cycles == 1;
}

// The relay's addresses among those the service handed out: it marks them with flag bit 1,
// the consultant's own listener addresses it passes on are not for an answerer.
std::vector<net::tSocketAddress> RelayAddresses(const std::vector<net::tSocketAddress>& all) {
  std::vector<net::tSocketAddress> relays;
  for (const net::tSocketAddress& address : all) {
    // A relay address needs both the preferred flag and a real protocol.
    if ((address.Flags() & net::tSocketAddress::kFlagPreferred) != 0 &&
        address.Protocol() != net::tProtokoll::proto_noProto) {
      relays.push_back(address);
    }
  }
  return relays;
}

}  // namespace

ParticipantProgram::ParticipantProgram(ParticipantOptions options, LineSink status, LineSink log)
    : options_(std::move(options)), status_(std::move(status)), log_(std::move(log)) {}

void ParticipantProgram::RequestStop() {
  stop_requested_ = true;
  // The stop runs on the loop and reaches a leg only if one exists then. A request made while
  // joining is seen only through the flag checked after the join.
  reactor_.Post([this] {
    if (leg_ != nullptr) leg_->Stop();
  });
}

int ParticipantProgram::Run() {
  Session session;
  try {
    const config::LoadedDeployment deployment = config::ReadDeploymentFile(options_.deployment);
    if (deployment.readable_by_others) {
      log_("the deployment file " + options_.deployment + " is readable by others");
    }
    const std::string url = MediationUrl(deployment.deployment);
    // A result of 0 means the HTTP client could not be loaded.
    if (http_.LoadWinInet("kx-participant") == 0) {
      throw std::runtime_error("the HTTP client is not available");
    }
    mediation::THttpRpcClientRequestDispatcherWinInet dispatcher(http_, true);
    mediation::RpcCrypto crypto(random_);
    mediation::THttpRpcClientRuntime runtime(
        mediation::ClientKeysFromDeployment(deployment.deployment), dispatcher, crypto, clock_,
        log_);
    const JoinedSession joined = JoinSession(
        runtime, url,
        {options_.session, options_.password, options_.name, sysutil::ProgramVersion()});
    session.number = joined.session;
    session.key = joined.session_key;
    session.ticket = joined.ticket;
    session.side = joined.side;
    status_("joined session " + foundation::IntToStr(joined.session));
    if (options_.direct) {
      session.direct = true;
      // A direct call dials the single address from --direct, over TCP and marked preferred.
      session.addresses.emplace_back(options_.direct->host, net::tSocketAddress::kFlagPreferred,
                                     net::tProtokoll::TCP, options_.direct->port);
    } else {
      session.addresses = RelayAddresses(joined.addresses);
      if (session.addresses.empty()) {
        throw std::runtime_error("the session has no relay; connect with --direct HOST:PORT");
      }
    }
  } catch (const std::exception& e) {
    status_(std::string("failed: ") + e.what());
    return 1;
  }
  // A stop requested during the join ends cleanly, without connecting.
  if (stop_requested_) {
    status_("ended: stopped");
    return 0;
  }
  return Connect(session);
}

int ParticipantProgram::Connect(const Session& session) {
  net::ThreadNameLookup lookup(reactor_);
  net::SocketRegistry registry(reactor_, clock_, lookup, log_);
  net::tunnel::TunnelValues tunnel_values;

  std::optional<LegEnd> end;
  std::string engine_end;
  // Declared before the peer so that the peer's ended callback can capture it. It is reset by hand
  // once the loop returns.
  std::optional<ParticipantLeg> leg;

  const sysutil::LinuxSystemFacts facts;
  ParticipantWhiteboard::Options board;
  board.allow_consultant = options_.whiteboard_allow;
  board.still_image = options_.whiteboard_still;
  auto script = ParseDrawScript(options_.whiteboard_draw);
  // The parser has already checked the script; strokes are taken only when parsing yields them.
  if (auto* strokes = std::get_if<std::vector<DrawStroke>>(&script)) board.script = *strokes;
  ParticipantWhiteboard whiteboard(reactor_, std::move(board), status_, log_);
  std::optional<ParticipantScreen> screen;
  try {
    // Opening the screen can throw, which ends the program with exit code 1 before any leg exists.
    // Below, screen is therefore always engaged.
    screen.emplace(
        options_.synthetic, options_.grant_control, clock_,
        [this](std::function<void()> f) { reactor_.Post(std::move(f)); }, status_, log_,
        whiteboard);
  } catch (const std::exception& e) {
    status_(std::string("failed: ") + e.what());
    return 1;
  }
  LiveOptions live_options;
  std::optional<ParticipantVoice> voice;
  // A voice exists only when at least one wave path is given; the empty one becomes nullopt.
  if (!options_.audio_in.empty() || !options_.audio_out.empty()) {
    auto path = [](const std::string& p) {
      return p.empty() ? std::nullopt : std::optional<std::filesystem::path>(p);
    };
    voice.emplace(path(options_.audio_in), path(options_.audio_out), clock_, log_);
  }
  std::optional<ParticipantFiles> files;
  if (!options_.files.empty())
    files.emplace(ParticipantFiles::Options{options_.files, false, log_});
  ParticipantChat chat({options_.name, session.side, options_.chat_reply, options_.chat_say},
                       status_, log_);
  ParticipantPeer peer(
      {session.number, session.key, options_.ask_code, options_.grant_control,
       sysutil::ComputerName(facts), log_, screen->Sides(),
       [this, &facts](std::int32_t) {
         // Read afresh for every request, so the report says how the computer is now.
         sysinfo::LinuxLocalSystemData data(facts, log::ProcessEnvironment, std::nullopt);
         return SystemReportAnswer(kParticipantReportTemplate, data, log_);
       },
       [this, &live_options](std::string_view text) {
         const LiveOptions::Outcome outcome = live_options.Apply(text);
         // Refused option lines go to the log, and applied changes go to status.
         for (const std::string& line : outcome.refusals) log_(line);
         for (const std::string& line : outcome.changes) status_(line);
       },
       options_.send_config,
       [&whiteboard](std::span<const std::uint8_t> record) { whiteboard.RecordReceived(record); },
       [&whiteboard] { return whiteboard.TakeOutgoing(); }, voice ? &*voice : nullptr,
       files ? &*files : nullptr,
       [&chat](session::connection::MsgKind kind, std::span<const std::uint8_t> data,
               std::int32_t version) { chat.Received(kind, data, version); },
       [&chat](std::int32_t version, const session::connection::ParticipantSettings::ChatPut& put) {
         chat.Send(version, put);
       }},
      random_,
      {[this](std::int32_t code) { status_("code " + foundation::IntToStr(code)); },
       [this, &chat] {
         status_("handshake done");
         chat.SessionRunning();
       },
       [this, &engine_end, &leg](const std::string& reason) {
         engine_end = reason;
         // Not from inside the delivery that is still answering: the answer goes out first.
         reactor_.Post([&leg] {
           if (leg) leg->Stop();
         });
       }});

  ParticipantLeg::Config config;
  config.session = static_cast<std::uint32_t>(session.number);
  config.ticket = session.ticket;
  config.addresses = session.addresses;
  config.direct = session.direct;
  config.peks = options_.peks;
  config.tunnel.emplace(
      net::tunnel::TunnelClientSetup{http_, tunnel_values, random_, options_.peks == 3});
  const char* way = session.direct ? "direct " : "relay ";
  leg.emplace(
      registry, peer, log_,
      ParticipantLeg::Observer{
          [this, way](const net::tSocketAddress& address) { status_(way + address.Text()); },
          [this] { status_("connected"); },
          [this](std::uint64_t cycles) {
            if (CycleMilestone(cycles)) {
              status_("cycles " + foundation::IntToStr(static_cast<std::int64_t>(cycles)));
            }
          },
          [this, &end](const LegEnd& leg_end) {
            end = leg_end;
            // Stopping the reactor makes the Run call below return.
            reactor_.Stop();
          }},
      std::move(config));
  // leg_ is visible to RequestStop only while the loop runs, and is cleared before the leg is
  // destroyed.
  leg_ = &*leg;
  leg->Start();
  reactor_.Run();
  leg_ = nullptr;
  leg.reset();

  // The engine's end takes precedence. It makes the leg stop, which would end the leg cleanly as
  // "stopped", so the engine's reason and exit code 1 are reported instead.
  if (!engine_end.empty()) {
    status_("ended: " + engine_end);
    return 1;
  }
  // If the reactor stopped without a leg end, the end counts as a clean stop.
  const LegEnd final_end = end.value_or(LegEnd{true, "stopped"});
  status_("ended: " + final_end.reason);
  return final_end.clean ? 0 : 1;
}

}  // namespace kx::participant
