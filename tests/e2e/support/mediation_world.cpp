/*
 * Builds the sign-in deployment in its constructor: contracts 7 and 8 and the ping interval go
 * into the service's database, then, when a relay is offered, the relay starts pointed at the
 * service's URL, and the service starts last with the relay's addresses as options.
 */
#include "support/mediation_world.h"

#include <utility>
#include <vector>

namespace kx::e2e {

using test_deployment::LocalDeployment;

MediationWorld::MediationWorld(std::string mediation_program, std::string relay_program,
                               RelayOffer offer, int ping_interval)
    : deployment_(std::move(mediation_program)) {
  const std::string db = deployment_.Path("m.db");
  deployment_.RunMediationCommand(
      {"add-contract", "--db", db, "--number", "7", "--auth-type", "0", "--open-roles", "2,3"});
  deployment_.AddConsultantContract("8");
  deployment_.RunMediationCommand({"set-setting", "--db", db, "--name", "ping-interval", "--value",
                                   std::to_string(ping_interval)});

  // The service's port is picked here but only bound by StartMediation at the end, so the relay
  // started in between can already be given mediation_url_.
  const std::string listen = LocalDeployment::Endpoint(LocalDeployment::FreePort());
  mediation_url_ = "http://" + listen + "/kxserver";
  std::vector<std::string> relay_args;
  if (offer != RelayOffer::kNone) {
    deployment_.WriteDeployment(deployment_.Path("relay.deployment"));
    const auto ports = deployment_.StartRelay(relay_program, deployment_.Path("relay.deployment"),
                                              mediation_url_, "127.0.0.1:0", "127.0.0.1:0");
    relay_url_ = LocalDeployment::RpcUrl(ports.http);
    relay_args = {"--relay-tcp", LocalDeployment::Endpoint(ports.tcp)};
    // kTcpOnly passes just --relay-tcp; kTcpAndHttp adds --relay-http with the same relay's HTTP
    // port.
    if (offer == RelayOffer::kTcpAndHttp) {
      relay_args.insert(relay_args.end(), {"--relay-http", LocalDeployment::Endpoint(ports.http)});
    }
  }
  deployment_.StartMediation(listen, relay_args);
}

std::string MediationWorld::DeadUrl() {
  return LocalDeployment::RpcUrl(LocalDeployment::FreePort());
}

}  // namespace kx::e2e
