#pragma once
// A deployment on loopback for the participant's tests: service keys, a real kx-mediation that
// hands out a real kx-relay's addresses with every prepared session, the relay itself, and the
// deployment file the participant reads (its client keys and, in config.vmsu, the service's
// URL). PrepareSession plays the consultant's program up to the point where its caller would
// dial the relay: sign-in, PrepareSession with a ticket, and the ticket's registration at the
// relay.
//
// The relay's ports are reserved before the service starts, because the service must know them
// and the relay must know the service; the short gap between reserving and binding is the
// usual risk of tests that pick ports. Ownership: the world owns both programs and stops them
// when it goes. Threads: one thread at a time.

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
#include "platform/private_temp_dir.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"
#include "testing/child_process.h"

namespace kx::participant::test {

struct Prepared {
  std::int32_t number = 0;
  std::string password;
  std::string key;     // the session key text
  std::string ticket;  // "<number>;<challenge>;<response>", registered at the relay
};

class ParticipantWorld {
 public:
  // Throws std::runtime_error when a program does not report ready.
  ParticipantWorld();
  ~ParticipantWorld();
  ParticipantWorld(const ParticipantWorld&) = delete;
  ParticipantWorld& operator=(const ParticipantWorld&) = delete;

  Prepared PrepareSession(const std::string& password);

  std::string DeploymentPath() const { return Path("kavalonix.deployment"); }
  const std::string& MediationUrl() const { return mediation_url_; }
  const mediation::RpcClientKeys& ClientKeys() const { return client_keys_; }
  std::uint16_t RelayTcpPort() const { return relay_tcp_; }
  std::uint16_t RelayHttpPort() const { return relay_http_; }

 private:
  std::string Path(const char* name) const;
  void RunMediationCommand(std::vector<std::string> args);
  foundation::TIntStringMap Call(const std::string& url, std::int32_t command,
                                 std::vector<std::pair<std::int32_t, std::string>> params);

  platform::PrivateTempDir dir_;
  platform::SystemRandom random_;
  platform::SystemClock clock_;
  http::HttpContext http_{clock_, {[] { return 10000; }, [] { return false; }}};
  mediation::RpcClientKeys client_keys_;
  std::optional<mediation::THttpRpcClientRequestDispatcherWinInet> dispatcher_;
  std::optional<mediation::RpcCrypto> crypto_;
  std::optional<mediation::THttpRpcClientRuntime> consultant_;
  std::optional<testing::ChildProcess> mediation_;
  std::optional<testing::ChildProcess> relay_;
  std::string mediation_url_;
  std::string relay_url_;
  std::uint16_t relay_tcp_ = 0;
  std::uint16_t relay_http_ = 0;
};

}  // namespace kx::participant::test
