#include "support/mediation_world.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "config/deployment_file.h"
#include "mediation_server/key_set.h"
#include "mediation_server/server_keys.h"
#include "testing/loopback_address.h"

namespace kx::e2e {
namespace {

constexpr auto kReady = std::chrono::seconds(20);

// A port that was free a moment ago (bound, read, closed).
std::uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in address = testing::LoopbackAddress(0);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("bind failed");
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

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

MediationWorld::MediationWorld(std::string mediation_program, std::string relay_program,
                               RelayOffer offer, int ping_interval)
    : mediation_program_(std::move(mediation_program)) {
  const auto keys = mediation_server::GenerateKeySet(21, random_);
  client_keys_ = keys.client;
  mediation_server::WriteServerKeys(Path("server.keys"), keys.server);

  std::ofstream(Path("password")) << "Geheimnis\n";
  RunMediationCommand({"add-contract", "--db", Path("m.db"), "--number", "7", "--auth-type", "0",
                       "--open-roles", "2,3"});
  RunMediationCommand({"add-contract", "--db", Path("m.db"), "--number", "8", "--auth-type", "2"});
  RunMediationCommand({"add-user", "--db", Path("m.db"), "--contract", "8", "--user", "berater",
                       "--password-file", Path("password"), "--roles", "3"});
  RunMediationCommand({"set-setting", "--db", Path("m.db"), "--name", "ping-interval", "--value",
                       std::to_string(ping_interval)});

  const std::string listen = "127.0.0.1:" + std::to_string(FreePort());
  mediation_url_ = "http://" + listen + "/kxserver";
  std::vector<std::string> mediation_args = {
      mediation_program_, "--keys", Path("server.keys"), "--db", Path("m.db"), "--listen", listen};
  if (offer != RelayOffer::kNone) {
    config::Deployment deployment;
    deployment.envelope_key_prefix = "prefix";
    deployment.kx64_key_text = "key text";
    deployment.entries = {{"pgnr", "21"},
                          {"kyac", keys.client.server_public},
                          {"kycc", keys.client.client_private_cc},
                          {"kyas", keys.client.client_private_as}};
    config::WriteDeploymentFile(Path("relay.deployment"), deployment);
    relay_.emplace(std::vector<std::string>{relay_program, "--keys", Path("server.keys"),
                                            "--deployment", Path("relay.deployment"), "--mediation",
                                            mediation_url_, "--listen-tcp", "127.0.0.1:0",
                                            "--listen-http", "127.0.0.1:0"});
    const std::string relay_ready = ReadyLine(*relay_, "kx-relay");
    const std::string tcp = "127.0.0.1:" + std::to_string(PortOf(relay_ready, 0));
    const std::string http = "127.0.0.1:" + std::to_string(PortOf(relay_ready, 1));
    relay_url_ = "http://" + http + "/kxserver";
    mediation_args.insert(mediation_args.end(), {"--relay-tcp", tcp});
    if (offer == RelayOffer::kTcpAndHttp) {
      mediation_args.insert(mediation_args.end(), {"--relay-http", http});
    }
  }
  mediation_.emplace(mediation_args);
  ReadyLine(*mediation_, "kx-mediation");
}

MediationWorld::~MediationWorld() {
  if (relay_) relay_->Stop();
  if (mediation_) mediation_->Stop();
}

void MediationWorld::StopRelay() {
  if (relay_) relay_->Stop();
}

std::string MediationWorld::DeadUrl() {
  return "http://127.0.0.1:" + std::to_string(FreePort()) + "/kxserver";
}

std::string MediationWorld::Path(const char* name) const { return (dir_.Path() / name).string(); }

void MediationWorld::RunMediationCommand(std::vector<std::string> args) {
  args.insert(args.begin(), mediation_program_);
  testing::ChildProcess command(args);
  while (command.ReadLine(kReady)) {
  }
  if (command.Stop() != 0) throw std::runtime_error("kx-mediation " + args[1] + " failed");
}

}  // namespace kx::e2e
