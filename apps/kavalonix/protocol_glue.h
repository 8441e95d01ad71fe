#pragma once
// The glue between the start-up and the mediation protocol: the HTTP client and the remote call
// runtime the protocol object calls through, the objects it borrows for the program run, and the
// factory of the protocol object: it makes one of the edition's class, gives the start-up its
// view of it (startup::MediationProtocol) and the session the object itself. Main thread; the
// runtime also serves the protocol's ping thread.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "config/client_programm_konfig.h"
#include "http/http_context.h"
#include "log/file_logger.h"
#include "mediation/auth/kx_authorization_registry.h"
#include "mediation/auth/kx_permissions.h"
#include "mediation/protocol/protocol_class.h"
#include "mediation/protocol/sm_prot.h"
#include "mediation/proxy/client_runtime_transport.h"
#include "mediation/rpc/http_rpc_client_request_dispatcher_win_inet.h"
#include "mediation/rpc/http_rpc_client_runtime.h"
#include "mediation/rpc/rpc_crypto.h"
#include "net/transport/auth_ticket_store.h"
#include "net/vm_server_resolver.h"
#include "platform/clock.h"
#include "platform/system_random.h"
#include "startup/main_form_handle.h"
#include "startup/mediation_protocol.h"
#include "sysutil/system_facts.h"
#include "ui/qt_login_panel.h"
#include "ui/status_window.h"
#include "uikit/prompts.h"

namespace kx::app {

class ProtocolGlue {
 public:
  using ExitTextSink = std::function<void(std::string text, std::string link)>;

  // Every reference must outlive the glue and the protocol objects it creates; protocol_class
  // is the edition's class of protocol object.
  ProtocolGlue(mediation::ProtocolCreateFunction protocol_class,
               config::TClientProgrammKonfig& konfig, const sysutil::SystemFacts& facts,
               const platform::Clock& clock, ui::StatusWindow& window, uikit::Prompts& prompts,
               log::tFileLogger& logger, ExitTextSink set_exit_text);
  ~ProtocolGlue();

  // Prepares the HTTP client; the level it reaches (HttpContext::kLibraryLevel when usable).
  int LoadHttp();
  // The HTTP client, also the relay tunnel's.
  http::HttpContext& Http() { return http_; }

  // The remote call runtime from pgnr, kyac, kycc, kyas and htgv. Throws when the keys are
  // unusable.
  void SetUpRpcRuntime();

  // A protocol object of the edition's class, adapted for the start-up, which owns it; server
  // messages go to the main form through handle. Needs SetUpRpcRuntime() first; throws when the
  // deployment names no mediation server.
  std::unique_ptr<startup::MediationProtocol> CreateProtocol(const startup::MainFormHandle& handle);

  // The protocol object the start-up holds, for the session that reports through it. Throws
  // std::logic_error while there is none.
  mediation::tSMProt& Protocol() const;

  // The tickets the sign-in registered, which the session's transports prove.
  const net::tAuthTicketStore& Tickets() const { return tickets_; }

 private:
  const mediation::ProtocolCreateFunction protocol_class_;
  config::TClientProgrammKonfig& konfig_;
  const sysutil::SystemFacts& facts_;
  const platform::Clock& clock_;
  ui::StatusWindow& window_;
  log::tFileLogger& logger_;
  ExitTextSink set_exit_text_;

  http::HttpContext http_;
  platform::SystemRandom random_;
  mediation::RpcCrypto crypto_;
  std::unique_ptr<mediation::THttpRpcClientRequestDispatcherWinInet> dispatcher_;
  std::unique_ptr<mediation::THttpRpcClientRuntime> runtime_;
  std::unique_ptr<mediation::ClientRuntimeTransport> transport_;
  std::unique_ptr<net::tVMServerResolver> resolver_;
  net::tAuthTicketStore tickets_;
  ui::StatusStartScreen start_screen_;
  ui::QtLoginPanel login_panel_;
  mediation::KXAuthorizationRegistry authorization_registry_;
  mediation::KXPermissions permissions_;
  mediation::tSMProt* protocol_ = nullptr;  // the start-up's object while it lives
};

}  // namespace kx::app
