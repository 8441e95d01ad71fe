#pragma once
// A deployment on loopback for end-to-end runs: service keys and a deployment file in a
// private folder, a real kx-mediation with one contract and one consultant, and a real kx-relay
// that asks that service. PrepareSession signs the consultant in, prepares a session and
// registers its ticket at the relay (operation 21), as the consultant's program does before
// its caller dials the relay.
//
// Ownership: the world owns both programs and stops them when it goes; KillRelay ends the relay
// at once (SIGKILL after no grace), as a crash would. Threads: one thread at a time.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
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

namespace kx::e2e {

struct PreparedSession {
  std::uint32_t number = 0;
  std::string ticket;  // "<number>;challenge;response", registered at the relay
};

class RelayWorld {
 public:
  // Starts both programs; throws std::runtime_error when one does not report ready.
  RelayWorld(std::string mediation_program, std::string relay_program);
  ~RelayWorld();
  RelayWorld(const RelayWorld&) = delete;
  RelayWorld& operator=(const RelayWorld&) = delete;

  // Throws what the RPC runtime throws when the service or the relay refuses.
  PreparedSession PrepareSession();

  std::uint16_t TcpPort() const { return tcp_port_; }
  std::uint16_t HttpPort() const { return http_port_; }
  // The relay's exit status; with no grace the relay is killed as if it crashed.
  int StopRelay(std::chrono::milliseconds grace = std::chrono::seconds(10));

 private:
  std::string Path(const char* name) const;
  void RunMediationCommand(std::vector<std::string> args);
  foundation::TIntStringMap Call(const std::string& url, std::int32_t command,
                                 std::vector<std::pair<std::int32_t, std::string>> params);

  const std::string mediation_program_;
  platform::PrivateTempDir dir_;
  platform::SystemRandom random_;
  platform::SystemClock clock_;
  http::HttpContext http_{clock_, {[] { return 10000; }, [] { return false; }}};
  std::optional<mediation::THttpRpcClientRequestDispatcherWinInet> dispatcher_;
  std::optional<mediation::RpcCrypto> crypto_;
  std::optional<mediation::THttpRpcClientRuntime> consultant_;
  std::optional<testing::ChildProcess> mediation_;
  std::optional<testing::ChildProcess> relay_;
  std::string mediation_url_;
  std::string relay_url_;
  std::uint16_t tcp_port_ = 0;
  std::uint16_t http_port_ = 0;
};

}  // namespace kx::e2e
