#pragma once
// Everything the protocol object works with, handed in once when it is created. The references
// are borrowed and must outlive the protocol object; the callbacks may be empty (then nothing
// happens). The start-up sequence fills one bundle from the process-wide objects; tests fill it
// with fakes.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "config/client_programm_konfig.h"
#include "mediation/auth/directory_lookup.h"
#include "mediation/auth/kx_authorization_registry.h"
#include "mediation/auth/kx_permissions.h"
#include "mediation/auth/login_panel.h"
#include "mediation/protocol/start_screen.h"
#include "mediation/proxy/rpc_call_transport.h"
#include "net/transport/auth_ticket_store.h"
#include "net/vm_server_resolver.h"
#include "platform/clock.h"
#include "platform/secure_random.h"
#include "sysutil/system_facts.h"

namespace kx::mediation {

struct ProtocolDependencies {
  // The process's remote call client; every proxy of the protocol object calls through it. It
  // must allow calls from the ping thread.
  RpcCallTransport& transport;
  config::TClientProgrammKonfig& konfig;
  const sysutil::SystemFacts& facts;
  const platform::WallClock& clock;
  // Tickets and every other random text.
  platform::SecureRandom& random;
  net::tVMServerResolver& resolver;
  net::tAuthTicketStore& tickets;
  SignInStartScreen& start_screen;
  TLoginPanel& login_panel;
  const KXAuthorizationRegistry& authorization_registry;
  KXPermissions& permissions;
  DirectoryLookup* directory = nullptr;  // none: the computer is in no directory domain

  // The log writer's Log; lines use "<tab>" as the column marker. Called from the main thread
  // and the ping thread.
  std::function<void(std::string_view line)> log;
  // The log writer's WriteSessionRecord (header line, record line).
  std::function<void(std::string_view header, std::string_view line)> write_session_record;
  // Hands a server message to the main thread, which shows it; called from the main thread and
  // the ping thread, so it must only post.
  std::function<void(std::string message)> post_server_message;
  // The program's exit text and link, shown when the program ends.
  std::function<void(std::string text, std::string link)> set_exit_text;
  // Shows a text in the news drawer.
  std::function<void(std::string message)> show_news;
  // Takes the URL of the mediation server that answered, for the rest of the program.
  std::function<void(std::string url)> set_mediation_url;

  // The length of one "second" of the ping interval; tests shorten it.
  std::chrono::milliseconds ping_second{1000};
};

}  // namespace kx::mediation
