#include "support/relay_world.h"

#include <fstream>
#include <stdexcept>
#include <utility>

#include "config/deployment_file.h"
#include "foundation/string_string_map.h"
#include "mediation/auth/password_digest.h"
#include "mediation/objects/verbindungs_daten2.h"
#include "mediation/rpc/http_rpc.h"
#include "mediation_server/key_set.h"
#include "mediation_server/server_keys.h"

namespace kx::e2e {
namespace {

constexpr auto kReady = std::chrono::seconds(20);

// "listening on A B ..." -> the port of the n-th address.
std::uint16_t PortOf(const std::string& line, std::size_t n) {
  std::size_t at = std::string_view("listening on ").size();
  for (std::size_t i = 0; i < n; ++i) at = line.find(' ', at) + 1;
  const std::size_t colon = line.find(':', at);
  return static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
}

std::string ReadyLine(testing::ChildProcess& program, const char* what) {
  const auto line = program.ReadLine(kReady);
  if (!line || !line->starts_with("listening on 127.0.0.1:")) {
    throw std::runtime_error(std::string(what) + " did not start: " + line.value_or("(nothing)"));
  }
  return *line;
}

}  // namespace

RelayWorld::RelayWorld(std::string mediation_program, std::string relay_program)
    : mediation_program_(std::move(mediation_program)) {
  const auto keys = mediation_server::GenerateKeySet(21, random_);
  mediation_server::WriteServerKeys(Path("server.keys"), keys.server);
  config::Deployment deployment;
  deployment.envelope_key_prefix = "prefix";
  deployment.kx64_key_text = "key text";
  deployment.entries = {{"pgnr", "21"},
                        {"kyac", keys.client.server_public},
                        {"kycc", keys.client.client_private_cc},
                        {"kyas", keys.client.client_private_as}};
  config::WriteDeploymentFile(Path("relay.deployment"), deployment);

  std::ofstream(Path("password")) << "Geheimnis\n";
  RunMediationCommand({"add-contract", "--db", Path("m.db"), "--number", "7", "--auth-type", "2"});
  RunMediationCommand({"add-user", "--db", Path("m.db"), "--contract", "7", "--user", "berater",
                       "--password-file", Path("password"), "--roles", "3"});
  mediation_.emplace(std::vector<std::string>{mediation_program_, "--keys", Path("server.keys"),
                                              "--db", Path("m.db"), "--listen", "127.0.0.1:0"});
  const std::string mediation_ready = ReadyLine(*mediation_, "kx-mediation");
  mediation_url_ = "http://127.0.0.1:" + std::to_string(PortOf(mediation_ready, 0)) + "/kxserver";

  relay_.emplace(std::vector<std::string>{relay_program, "--keys", Path("server.keys"),
                                          "--deployment", Path("relay.deployment"), "--mediation",
                                          mediation_url_, "--listen-tcp", "127.0.0.1:0",
                                          "--listen-http", "127.0.0.1:0"});
  const std::string relay_ready = ReadyLine(*relay_, "kx-relay");
  tcp_port_ = PortOf(relay_ready, 0);
  http_port_ = PortOf(relay_ready, 1);
  relay_url_ = "http://127.0.0.1:" + std::to_string(http_port_) + "/kxserver";

  dispatcher_.emplace(http_, true);
  crypto_.emplace(random_);
  consultant_.emplace(keys.client, *dispatcher_, *crypto_, clock_, nullptr);
}

RelayWorld::~RelayWorld() {
  if (relay_) relay_->Stop();
  if (mediation_) mediation_->Stop();
}

PreparedSession RelayWorld::PrepareSession() {
  const std::string number =
      Call(mediation_url_, 400, {{102, "7"}, {113, "4.1.0.1019"}, {114, "DE"}, {412, "0"}})
          .Lookup(110);
  foundation::TStringStringMap credentials;
  credentials.Put("password", mediation::PasswordDigest("Geheimnis"));
  credentials.Put("kennung", "berater");
  Call(mediation_url_, 402, {{110, number}, {411, credentials.SaveToString()}});
  mediation::TVerbindungsDaten2 own;
  own.ticket = number + ";challenge;response";
  Call(mediation_url_, 405,
       {{107, number}, {110, number}, {111, "Sitzung"}, {433, own.SaveToString()}});
  Call(relay_url_, 21,
       {{110, number}, {111, "Sitzung"}, {102, "7"}, {201, "Berater"}, {438, own.ticket}});
  return {static_cast<std::uint32_t>(std::stoul(number)), own.ticket};
}

int RelayWorld::StopRelay(std::chrono::milliseconds grace) { return relay_->Stop(grace); }

std::string RelayWorld::Path(const char* name) const { return (dir_.Path() / name).string(); }

void RelayWorld::RunMediationCommand(std::vector<std::string> args) {
  args.insert(args.begin(), mediation_program_);
  testing::ChildProcess command(args);
  while (command.ReadLine(kReady)) {
  }
  if (command.Stop() != 0) throw std::runtime_error("kx-mediation " + args[1] + " failed");
}

foundation::TIntStringMap RelayWorld::Call(
    const std::string& url, std::int32_t command,
    std::vector<std::pair<std::int32_t, std::string>> params) {
  mediation::THttpRpc call(command);
  for (auto& [number, text] : params) call.SetParameter(number, std::move(text));
  consultant_->Call(call, url);
  return call.results();
}

}  // namespace kx::e2e
