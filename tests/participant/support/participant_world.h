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
#include <string>

#include "support/consultant_client.h"
#include "support/local_deployment.h"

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

  Prepared PrepareSession(const std::string& password);

  std::string DeploymentPath() const { return deployment_.Path("kavalonix.deployment"); }
  const std::string& MediationUrl() const { return mediation_url_; }
  const mediation::RpcClientKeys& ClientKeys() const { return deployment_.ClientKeys(); }
  std::uint16_t RelayTcpPort() const { return relay_.tcp; }
  std::uint16_t RelayHttpPort() const { return relay_.http; }

 private:
  test_deployment::LocalDeployment deployment_;
  test_deployment::RelayPorts relay_;
  std::string mediation_url_;
  test_deployment::ConsultantClient consultant_;
};

}  // namespace kx::participant::test
