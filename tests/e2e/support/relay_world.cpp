#include "support/relay_world.h"

#include <utility>

namespace kx::e2e {

using test_deployment::LocalDeployment;

RelayWorld::RelayWorld(std::string mediation_program, std::string relay_program)
    : deployment_(std::move(mediation_program)), consultant_(deployment_.ClientKeys()) {
  deployment_.WriteDeployment(deployment_.Path("relay.deployment"));
  deployment_.AddConsultantContract("7");
  mediation_url_ = LocalDeployment::RpcUrl(deployment_.StartMediation("127.0.0.1:0"));
  ports_ = deployment_.StartRelay(relay_program, deployment_.Path("relay.deployment"),
                                  mediation_url_, "127.0.0.1:0", "127.0.0.1:0");
}

PreparedSession RelayWorld::PrepareSession() {
  const std::string number = consultant_.SignIn(mediation_url_);
  const std::string ticket = number + ";challenge;response";
  consultant_.PrepareSession(mediation_url_, number, "Sitzung", ticket);
  consultant_.RegisterTicket(LocalDeployment::RpcUrl(ports_.http), number, "Sitzung", ticket);
  return {static_cast<std::uint32_t>(std::stoul(number)), ticket};
}

void RelayWorld::RegisterAgain(const PreparedSession& session) {
  consultant_.RegisterTicket(LocalDeployment::RpcUrl(ports_.http), std::to_string(session.number),
                             "Sitzung", session.ticket);
}

}  // namespace kx::e2e
