#pragma once
// The consultant's program as far as tests need it: the real RPC client runtime over HTTP, the
// sign-in at the mediation service with the consultant "berater" and password "Geheimnis",
// PrepareSession with an own ticket, and the ticket's registration at a relay (operation 21).
//
// Ownership: owns its HTTP context and runtime; the keys are copied. Threads: one thread at a
// time. Errors: every call throws what the RPC runtime throws when a server refuses.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/int_string_map.h"
#include "http/http_context.h"
#include "mediation/rpc/http_rpc_client_request_dispatcher_win_inet.h"
#include "mediation/rpc/http_rpc_client_runtime.h"
#include "mediation/rpc/rpc_crypto.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"

namespace kx::test_deployment {

class ConsultantClient {
 public:
  // load_http: load the HTTP library up front, as the consultant's program does at start.
  explicit ConsultantClient(const mediation::RpcClientKeys& keys, bool load_http = false);
  ConsultantClient(const ConsultantClient&) = delete;
  ConsultantClient& operator=(const ConsultantClient&) = delete;

  // One remote call with (parameter number, text) pairs; its results.
  foundation::TIntStringMap Call(const std::string& url, std::int32_t command,
                                 std::vector<std::pair<std::int32_t, std::string>> params);

  // Opens a session at contract 7 and signs the consultant in; the session number.
  std::string SignIn(const std::string& mediation_url);
  // Prepares a session with `password` and the own ticket; the service's results.
  foundation::TIntStringMap PrepareSession(const std::string& mediation_url,
                                           const std::string& number, const std::string& password,
                                           const std::string& ticket);
  // Registers the ticket at the relay.
  void RegisterTicket(const std::string& relay_url, const std::string& number,
                      const std::string& password, const std::string& ticket);

 private:
  platform::SystemRandom random_;
  platform::SystemClock clock_;
  http::HttpContext http_{clock_, {[] { return 10000; }, [] { return false; }}};
  mediation::THttpRpcClientRequestDispatcherWinInet dispatcher_{http_, true};
  mediation::RpcCrypto crypto_{random_};
  std::optional<mediation::THttpRpcClientRuntime> runtime_;
};

}  // namespace kx::test_deployment
