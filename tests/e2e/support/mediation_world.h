#pragma once
// A deployment on loopback for the consultant's sign-in: service keys in a private folder, a real
// kx-mediation with contract 7 (open sign-in without credentials, roles "Sitzungsplaner" and
// "Berater") and contract 8 (user ID and password), and, when asked, a real kx-relay that the
// service hands out. The relay's ports are known before the service starts, so the service can
// name them: the service's own port is chosen first and the relay is told about it.
//
// Ownership: the world owns both programs and stops them when it goes. Threads: one thread at a
// time.

#include <string>

#include "support/local_deployment.h"

namespace kx::e2e {

// Which relay addresses the service hands out.
enum class RelayOffer { kNone, kTcpAndHttp, kTcpOnly };

class MediationWorld {
 public:
  // Starts the programs; throws std::runtime_error when one does not report ready.
  // ping_interval: the service's ping interval in seconds.
  MediationWorld(std::string mediation_program, std::string relay_program, RelayOffer offer,
                 int ping_interval = 60);

  const mediation::RpcClientKeys& ClientKeys() const { return deployment_.ClientKeys(); }
  const std::string& MediationUrl() const { return mediation_url_; }
  // "" without a relay.
  const std::string& RelayUrl() const { return relay_url_; }
  void StopRelay() { deployment_.StopRelay(); }

  // A URL on loopback where nothing listens.
  static std::string DeadUrl();

 private:
  test_deployment::LocalDeployment deployment_;
  std::string mediation_url_;
  std::string relay_url_;
};

}  // namespace kx::e2e
