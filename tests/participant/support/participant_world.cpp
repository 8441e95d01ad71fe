/*
 * Builds the loopback deployment in a fixed order and plays the consultant's side of preparing a
 * session. The mediation starts only after consultant contract "7" is added, and it is given the
 * reserved relay endpoints. The deployment file then names that contract and the mediation URL.
 * The relay starts last because it reads both.
 */
#include "support/participant_world.h"

#include "foundation/int_text.h"
#include "mediation/objects/verbindungs_daten2.h"

namespace kx::participant::test {

using test_deployment::LocalDeployment;

ParticipantWorld::ParticipantWorld()
    : deployment_(KX_MEDIATION_PROGRAM),
      relay_{LocalDeployment::FreePort(), LocalDeployment::FreePort()},
      consultant_(deployment_.ClientKeys(), true) {
  deployment_.AddConsultantContract("7");
  mediation_url_ = LocalDeployment::RpcUrl(deployment_.StartMediation(
      "127.0.0.1:0", {"--relay-tcp", LocalDeployment::Endpoint(relay_.tcp), "--relay-http",
                      LocalDeployment::Endpoint(relay_.http)}));
  deployment_.WriteDeployment(DeploymentPath(), {{"vtnr", "7"}, {"vmsu", mediation_url_}});
  deployment_.StartRelay(KX_RELAY_PROGRAM, DeploymentPath(), mediation_url_,
                         LocalDeployment::Endpoint(relay_.tcp),
                         LocalDeployment::Endpoint(relay_.http));
}

Prepared ParticipantWorld::PrepareSession(const std::string& password) {
  const std::string number = consultant_.SignIn(mediation_url_);
  // For number 12 the ticket is "12;challenge12;response12", so each signed-in number gets its own
  // ticket.
  const std::string ticket = number + ";challenge" + number + ";response" + number;
  const auto answer = consultant_.PrepareSession(mediation_url_, number, password, ticket);
  const auto data = mediation::TVerbindungsDaten2::CreateFromString(answer.Lookup(433));
  consultant_.RegisterTicket(LocalDeployment::RpcUrl(relay_.http), number, password, ticket);
  return {foundation::StrToInt(number), password, data->session_key, ticket};
}

}  // namespace kx::participant::test
