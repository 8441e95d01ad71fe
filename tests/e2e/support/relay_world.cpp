/*
 * Starts a service and a relay, either by command-line options or from configuration files written
 * into the deployment folder, and keeps the relay's ports. It then drives the consultant client
 * through sign-in, session preparation and ticket registration at the relay's HTTP port. The
 * deployment file and consultant contract 7 are written before either program starts.
 */
#include "support/relay_world.h"

#include <fstream>
#include <utility>

namespace kx::e2e {

using test_deployment::LocalDeployment;

RelayWorld::RelayWorld(std::string mediation_program, std::string relay_program, Settings settings)
    : deployment_(std::move(mediation_program)), consultant_(deployment_.ClientKeys()) {
  deployment_.WriteDeployment(deployment_.Path("relay.deployment"));
  deployment_.AddConsultantContract("7");
  if (settings == Settings::kOptions) {
    // Both programs listen on port 0; the service's real port is read back before the relay
    // starts, because the relay needs the service's URL.
    mediation_url_ = LocalDeployment::RpcUrl(deployment_.StartMediation("127.0.0.1:0"));
    ports_ = deployment_.StartRelay(relay_program, deployment_.Path("relay.deployment"),
                                    mediation_url_, "127.0.0.1:0", "127.0.0.1:0");
    return;
  }
  const std::string mediation_config = deployment_.Path("kx-mediation.conf");
  std::ofstream(mediation_config) << "# written by the test\n"
                                  << "keys = " << deployment_.Path("server.keys") << '\n'
                                  << "db = " << deployment_.Path("m.db") << '\n'
                                  << "listen = 127.0.0.1:0\n";
  // The service must be running before its URL is known, so the relay's file can only be written
  // after it starts.
  mediation_url_ = LocalDeployment::RpcUrl(deployment_.StartMediationFromFile(mediation_config));
  const std::string relay_config = deployment_.Path("kx-relay.conf");
  std::ofstream(relay_config) << "keys = " << deployment_.Path("server.keys") << '\n'
                              << "deployment = " << deployment_.Path("relay.deployment") << '\n'
                              << "mediation = " << mediation_url_ << '\n'
                              << "listen-tcp = 127.0.0.1:0\nlisten-http = 127.0.0.1:0\n"
                              << "status-file = " << deployment_.Path("relay.status") << '\n';
  ports_ = deployment_.StartRelayFromFile(relay_program, relay_config);
}

PreparedSession RelayWorld::PrepareSession() {
  const std::string number = consultant_.SignIn(mediation_url_);
  // The ticket begins with the session number: number "12" gives "12;challenge;response", and the
  // same text goes to the service and to the relay.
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
