#pragma once
// The service side of a deployment on loopback for tests: service keys in a private folder,
// deployment files made from the matching client keys, and the real kx-mediation and kx-relay
// as child processes whose ports are read from their "listening on ..." lines. The callers
// choose how the two programs find each other (fixed or reserved ports, which relay addresses
// the service hands out), so each keeps only what its tests need.
//
// Ownership: the deployment owns both programs and stops them when it goes, the relay first.
// Threads: one thread at a time. Errors: a program that does not report ready within 20 s, or a
// kx-mediation command that fails, throws std::runtime_error.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mediation/rpc/http_rpc_client_runtime.h"
#include "platform/private_temp_dir.h"
#include "platform/system_random.h"
#include "testing/child_process.h"

namespace kx::test_deployment {

struct RelayPorts {
  std::uint16_t tcp = 0;
  std::uint16_t http = 0;
};

class LocalDeployment {
 public:
  // Generates the keys (program number 21) and writes "server.keys".
  explicit LocalDeployment(std::string mediation_program);
  ~LocalDeployment();
  LocalDeployment(const LocalDeployment&) = delete;
  LocalDeployment& operator=(const LocalDeployment&) = delete;

  // A file name inside the private folder.
  std::string Path(const char* name) const;
  const mediation::RpcClientKeys& ClientKeys() const { return client_keys_; }

  // Runs one kx-mediation command ("add-contract", ...) to its end.
  void RunMediationCommand(std::vector<std::string> args);
  // A contract with the given auth type and the consultant "berater" with password
  // "Geheimnis" and roles 3.
  void AddConsultantContract(const std::string& number, const std::string& auth_type = "2");

  // A deployment file with the program number and the client keys, then `extra` entries.
  void WriteDeployment(const std::string& path,
                       std::vector<std::pair<std::string, std::string>> extra = {}) const;

  // Starts kx-mediation on `listen` ("127.0.0.1:<port>", port 0 for any) with `extra`
  // arguments; returns the port it reports.
  std::uint16_t StartMediation(const std::string& listen, std::vector<std::string> extra = {});
  // Starts kx-mediation with "--config FILE" as its only option; returns the port it reports.
  std::uint16_t StartMediationFromFile(const std::string& config_path);
  // Starts kx-relay with a deployment file, asking the service at `mediation_url`.
  RelayPorts StartRelay(const std::string& relay_program, const std::string& deployment_path,
                        const std::string& mediation_url, const std::string& tcp_listen,
                        const std::string& http_listen);
  // Starts kx-relay with "--config FILE" as its only option.
  RelayPorts StartRelayFromFile(const std::string& relay_program, const std::string& config_path);
  // The exit status (see testing::ChildProcess::Stop); 0 when the program never ran.
  int StopRelay(std::chrono::milliseconds grace = std::chrono::seconds(10));
  int StopMediation(std::chrono::milliseconds grace = std::chrono::seconds(10));

  // A port on 127.0.0.1 that was free a moment ago (bound, read, closed).
  static std::uint16_t FreePort();
  static std::string Endpoint(std::uint16_t port);  // "127.0.0.1:<port>"
  static std::string RpcUrl(std::uint16_t port);    // "http://127.0.0.1:<port>/kxserver"

 private:
  const std::string mediation_program_;
  platform::PrivateTempDir dir_;
  platform::SystemRandom random_;
  mediation::RpcClientKeys client_keys_;
  std::optional<testing::ChildProcess> mediation_;
  std::optional<testing::ChildProcess> relay_;
};

}  // namespace kx::test_deployment
