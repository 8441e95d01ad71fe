/*
 * Runs the service side on loopback for tests. The constructor generates a key set, keeps the
 * client half and writes the server half to "server.keys" in a private folder, which both programs
 * load through --keys. Mediation commands and the long-running programs are started as child
 * processes. Each program's first output line is checked and parsed for its ports. Stopping
 * returns the exit status, and the destructor stops the relay before the service.
 */
#include "support/local_deployment.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <fstream>
#include <stdexcept>
#include <string_view>

#include "config/deployment_file.h"
#include "platform/unique_fd.h"
#include "rpc_server/key_set.h"
#include "rpc_server/server_keys.h"
#include "testing/loopback_address.h"

namespace kx::test_deployment {
namespace {

// This is the wait for each single output line, both at start-up and while draining a command.
constexpr auto kReady = std::chrono::seconds(20);
constexpr std::string_view kListening = "listening on ";

// Only the start of the line is checked, so the first listed address must be 127.0.0.1. Getting no
// line, or any other line, throws with the program's name and what was read.
std::string ReadyLine(testing::ChildProcess& program, const char* what) {
  const auto line = program.ReadLine(kReady);
  if (!line || !line->starts_with("listening on 127.0.0.1:")) {
    throw std::runtime_error(std::string(what) + " did not start: " + line.value_or("(nothing)"));
  }
  return *line;
}

// "listening on A B ..." -> the port of the n-th address.
std::uint16_t PortOf(const std::string& line, std::size_t n) {
  std::size_t at = kListening.size();
  for (std::size_t i = 0; i < n; ++i) at = line.find(' ', at) + 1;
  const std::size_t colon = line.find(':', at);
  return static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
}

}  // namespace

LocalDeployment::LocalDeployment(std::string mediation_program)
    : mediation_program_(std::move(mediation_program)) {
  // The client half stays in the object for WriteDeployment and ClientKeys. The server half is
  // only written to disk.
  const auto keys = rpc_server::GenerateKeySet(21, random_);
  client_keys_ = keys.client;
  rpc_server::WriteServerKeys(Path("server.keys"), keys.server);
}

LocalDeployment::~LocalDeployment() {
  StopRelay();
  StopMediation();
}

std::string LocalDeployment::Path(const char* name) const { return (dir_.Path() / name).string(); }

void LocalDeployment::RunMediationCommand(std::vector<std::string> args) {
  // With the program path in front, args[1] is the command name used in the error text.
  args.insert(args.begin(), mediation_program_);
  testing::ChildProcess command(args);
  // Output is read and discarded until ReadLine returns nothing, and only then is the exit status
  // taken.
  while (command.ReadLine(kReady)) {
  }
  if (command.Stop() != 0) throw std::runtime_error("kx-mediation " + args[1] + " failed");
}

void LocalDeployment::AddConsultantContract(const std::string& number,
                                            const std::string& auth_type) {
  // The file is rewritten on every call, and add-user reads it through --password-file.
  std::ofstream(Path("password")) << "Geheimnis\n";
  RunMediationCommand(
      {"add-contract", "--db", Path("m.db"), "--number", number, "--auth-type", auth_type});
  // Both commands use the same "m.db" that StartMediation passes with --db.
  RunMediationCommand({"add-user", "--db", Path("m.db"), "--contract", number, "--user", "berater",
                       "--password-file", Path("password"), "--roles", "3"});
}

void LocalDeployment::WriteDeployment(
    const std::string& path, std::vector<std::pair<std::string, std::string>> extra) const {
  config::Deployment deployment;
  deployment.envelope_key_prefix = "prefix";
  deployment.kx64_key_text = "key text";
  // The fixed entries come first and the caller's extra entries are appended after them.
  deployment.entries = {{"pgnr", "21"},
                        {"kyac", client_keys_.server_public},
                        {"kycc", client_keys_.client_private_cc},
                        {"kyas", client_keys_.client_private_as}};
  deployment.entries.insert(deployment.entries.end(), extra.begin(), extra.end());
  config::WriteDeploymentFile(path, deployment);
}

std::uint16_t LocalDeployment::StartMediation(const std::string& listen,
                                              std::vector<std::string> extra) {
  std::vector<std::string> args = {
      mediation_program_, "--keys", Path("server.keys"), "--db", Path("m.db"), "--listen", listen};
  args.insert(args.end(), extra.begin(), extra.end());
  // emplace destroys any ChildProcess already held in mediation_ before the new one starts.
  mediation_.emplace(args);
  return PortOf(ReadyLine(*mediation_, "kx-mediation"), 0);
}

std::uint16_t LocalDeployment::StartMediationFromFile(const std::string& config_path) {
  mediation_.emplace(std::vector<std::string>{mediation_program_, "--config", config_path});
  return PortOf(ReadyLine(*mediation_, "kx-mediation"), 0);
}

RelayPorts LocalDeployment::StartRelayFromFile(const std::string& relay_program,
                                               const std::string& config_path) {
  relay_.emplace(std::vector<std::string>{relay_program, "--config", config_path});
  const std::string ready = ReadyLine(*relay_, "kx-relay");
  // The relay's ready line lists its TCP address first and its HTTP address second.
  return {PortOf(ready, 0), PortOf(ready, 1)};
}

RelayPorts LocalDeployment::StartRelay(const std::string& relay_program,
                                       const std::string& deployment_path,
                                       const std::string& mediation_url,
                                       const std::string& tcp_listen,
                                       const std::string& http_listen) {
  relay_.emplace(std::vector<std::string>{
      relay_program, "--keys", Path("server.keys"), "--deployment", deployment_path, "--mediation",
      mediation_url, "--listen-tcp", tcp_listen, "--listen-http", http_listen});
  const std::string ready = ReadyLine(*relay_, "kx-relay");
  return {PortOf(ready, 0), PortOf(ready, 1)};
}

int LocalDeployment::StopRelay(std::chrono::milliseconds grace) {
  return relay_ ? relay_->Stop(grace) : 0;
}

int LocalDeployment::StopMediation(std::chrono::milliseconds grace) {
  return mediation_ ? mediation_->Stop(grace) : 0;
}

std::uint16_t LocalDeployment::FreePort() {
  // SOCK_CLOEXEC keeps this socket out of the child processes started later.
  const platform::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address = testing::LoopbackAddress(0);
  socklen_t length = sizeof(address);
  // Binding to port 0 lets the kernel pick a port, and getsockname reads which one. The socket
  // closes on return, so another process may take the port before it is used.
  if (!fd.Valid() ||
      ::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("no free port on 127.0.0.1");
  }
  // sin_port is in network byte order.
  return ntohs(address.sin_port);
}

std::string LocalDeployment::Endpoint(std::uint16_t port) {
  return "127.0.0.1:" + std::to_string(port);
}

std::string LocalDeployment::RpcUrl(std::uint16_t port) {
  return "http://" + Endpoint(port) + "/kxserver";
}

}  // namespace kx::test_deployment
