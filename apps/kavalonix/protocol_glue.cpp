/*
 * Builds the chain the mediation protocol talks through and creates the protocol object. LoadHttp
 * prepares the HTTP client. SetUpRpcRuntime then builds the dispatcher, the remote call runtime
 * and the transport, each borrowing the one made before it. CreateProtocol needs that transport
 * and reads the server list from vmsu. It passes the glue's own members to the edition's factory,
 * keeps a raw pointer to the new object and hands ownership to an adapter. When the adapter frees
 * the object it clears that pointer, so Protocol() answers only while the object lives.
 */
#include "protocol_glue.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "mediation/protocol/protocol_dependencies.h"
#include "protocol_adapter.h"

namespace kx::app {
namespace {

using config::BoolKey;
using config::IntKey;
using config::TextKey;

// The end text shown when the deployment names no mediation server.
constexpr char kNoServerText[] =
    "Es konnte keine Verbindung zu einem Kavalonix-Server hergestellt werden.";

}  // namespace

ProtocolGlue::ProtocolGlue(mediation::ProtocolCreateFunction protocol_class,
                           config::TClientProgrammKonfig& konfig, const sysutil::SystemFacts& facts,
                           const platform::Clock& clock, ui::StatusWindow& window,
                           uikit::Prompts& prompts, log::tFileLogger& logger,
                           ExitTextSink set_exit_text)
    : protocol_class_(protocol_class),
      konfig_(konfig),
      facts_(facts),
      clock_(clock),
      window_(window),
      logger_(logger),
      set_exit_text_(std::move(set_exit_text)),
      http_(clock, {[&konfig] { return konfig.Get(IntKey::ctot); },
                    [&konfig] { return konfig.Get(BoolKey::stvb); }}),
      crypto_(random_),
      start_screen_(window),
      login_panel_(prompts),
      authorization_registry_(mediation::KXAuthorizationRegistry::Standard()) {}

ProtocolGlue::~ProtocolGlue() = default;

// The brkn setting is passed to the library loader; the returned level is compared against
// HttpContext::kLibraryLevel by the caller.
int ProtocolGlue::LoadHttp() { return http_.LoadWinInet(konfig_.Get(TextKey::brkn)); }

void ProtocolGlue::SetUpRpcRuntime() {
  mediation::RpcClientKeys keys;
  keys.key_number = konfig_.Get(IntKey::pgnr);
  keys.server_public = konfig_.Get(TextKey::kyac);
  keys.client_private_cc = konfig_.Get(TextKey::kycc);
  keys.client_private_as = konfig_.Get(TextKey::kyas);
  // htgv is passed to the dispatcher, which sends through http_; the runtime below keeps a
  // reference to the dispatcher, so the dispatcher must be built first.
  dispatcher_ = std::make_unique<mediation::THttpRpcClientRequestDispatcherWinInet>(
      http_, konfig_.Get(BoolKey::htgv));
  runtime_ = std::make_unique<mediation::THttpRpcClientRuntime>(
      std::move(keys), *dispatcher_, crypto_, clock_,
      [this](std::string_view line) { logger_.Log(line); });
  transport_ = std::make_unique<mediation::ClientRuntimeTransport>(*runtime_);
}

std::unique_ptr<startup::MediationProtocol> ProtocolGlue::CreateProtocol(
    const startup::MainFormHandle& handle) {
  // Calling this before SetUpRpcRuntime leaves transport_ null, so it throws a logic error.
  if (!transport_) throw std::logic_error("remote call runtime not set up");
  // The deployment names its mediation servers through vmsu.
  const auto urls = net::SplitServerUrls(konfig_.Get(TextKey::vmsu));
  if (urls.empty()) {
    // The exit text is set before throwing, so the end message names the cause rather than a
    // generic failure.
    set_exit_text_(kNoServerText, {});
    throw std::runtime_error("No mediation server configured (vmsu)");
  }
  resolver_ = std::make_unique<net::tVMServerResolver>(urls);

  // Every reference here points into this glue, so the glue must outlive the protocol object;
  // directory and set_mediation_url are deliberately left null.
  const mediation::ProtocolDependencies dependencies{
      .transport = *transport_,
      .konfig = konfig_,
      .facts = facts_,
      .clock = clock_,
      .random = random_,
      .resolver = *resolver_,
      .tickets = tickets_,
      .start_screen = start_screen_,
      .login_panel = login_panel_,
      .authorization_registry = authorization_registry_,
      .permissions = permissions_,
      .directory = nullptr,
      .log = [this](std::string_view line) { logger_.Log(line); },
      .write_session_record =
          [this](std::string_view header, std::string_view line) {
            logger_.WriteSessionRecord(header, line);
          },
      .post_server_message =
          [handle](std::string message) { handle.PostShowServerMessage(std::move(message)); },
      .set_exit_text = set_exit_text_,
      .show_news = [this](std::string message) { logger_.Log("News:<tab>" + message); },
      .set_mediation_url = nullptr,
  };
  auto protocol = protocol_class_(dependencies);
  protocol_ = protocol.get();
  // The adapter resets the protocol object first (signing out) and only then runs this callback,
  // so protocol_ never points at a freed object.
  return std::make_unique<ProtocolAdapter>(std::move(protocol), [this] { protocol_ = nullptr; });
}

mediation::tSMProt& ProtocolGlue::Protocol() const {
  // No protocol object exists before CreateProtocol or after the adapter has freed it.
  if (!protocol_) throw std::logic_error("no protocol object");
  return *protocol_;
}

}  // namespace kx::app
