#pragma once
// A deployment on loopback for end-to-end runs: service keys and a deployment file in a
// private folder, a real kx-mediation with one contract and one consultant, and a real kx-relay
// that asks that service. PrepareSession signs the consultant in, prepares a session and
// registers its ticket at the relay (operation 21), as the consultant's program does before
// its caller dials the relay.
//
// Ownership: the world owns both programs and stops them when it goes; StopRelay with no grace
// ends the relay at once (SIGKILL), as a crash would; StopMediation likewise. Threads: one thread
// at a time.

#include <chrono>
#include <cstdint>
#include <string>

#include "support/consultant_client.h"
#include "support/local_deployment.h"

namespace kx::e2e {

struct PreparedSession {
  std::uint32_t number = 0;
  std::string ticket;  // "<number>;challenge;response", registered at the relay
};

class RelayWorld {
 public:
  // How the programs are told their settings: by options, or by a configuration file each
  // that they are given with --config alone.
  enum class Settings { kOptions, kConfigurationFiles };

  // Starts both programs; throws std::runtime_error when one does not report ready.
  RelayWorld(std::string mediation_program, std::string relay_program,
             Settings settings = Settings::kOptions);

  // Throws what the RPC runtime throws when the service or the relay refuses.
  PreparedSession PrepareSession();

  std::uint16_t TcpPort() const { return ports_.tcp; }
  // With Settings::kConfigurationFiles: the relay's file, which names its status file too.
  std::string RelayConfigPath() const { return deployment_.Path("kx-relay.conf"); }
  std::uint16_t HttpPort() const { return ports_.http; }
  // Registers the session's ticket at the relay again, as a restarted consultant program
  // does; throws what PrepareSession throws.
  void RegisterAgain(const PreparedSession& session);

  // The relay's exit status; with no grace the relay is killed as if it crashed.
  int StopRelay(std::chrono::milliseconds grace = std::chrono::seconds(10)) {
    return deployment_.StopRelay(grace);
  }
  // The same for the mediation service.
  int StopMediation(std::chrono::milliseconds grace = std::chrono::seconds(10)) {
    return deployment_.StopMediation(grace);
  }

 private:
  test_deployment::LocalDeployment deployment_;
  std::string mediation_url_;
  test_deployment::RelayPorts ports_;
  test_deployment::ConsultantClient consultant_;
};

}  // namespace kx::e2e
