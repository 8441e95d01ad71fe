#include "support/participant_world.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>

#include "config/deployment_file.h"
#include "foundation/int_text.h"
#include "foundation/string_string_map.h"
#include "mediation/auth/password_digest.h"
#include "mediation/objects/verbindungs_daten2.h"
#include "mediation/rpc/http_rpc.h"
#include "mediation_server/key_set.h"
#include "mediation_server/server_keys.h"
#include "platform/unique_fd.h"
#include "testing/loopback_address.h"

namespace kx::participant::test {
namespace {

constexpr auto kReady = std::chrono::seconds(20);

// A port on 127.0.0.1 that was free a moment ago.
std::uint16_t ReservePort() {
  const platform::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address = testing::LoopbackAddress(0);
  socklen_t length = sizeof(address);
  if (!fd.Valid() ||
      ::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("no free port on 127.0.0.1");
  }
  return ntohs(address.sin_port);
}

std::string Endpoint(std::uint16_t port) { return "127.0.0.1:" + foundation::IntToStr(port); }

std::string ReadyLine(testing::ChildProcess& program, const char* what) {
  const auto line = program.ReadLine(kReady);
  if (!line || !line->starts_with("listening on 127.0.0.1:")) {
    throw std::runtime_error(std::string(what) + " did not start: " + line.value_or("(nothing)"));
  }
  return *line;
}

}  // namespace

ParticipantWorld::ParticipantWorld() {
  const auto keys = mediation_server::GenerateKeySet(21, random_);
  client_keys_ = keys.client;
  mediation_server::WriteServerKeys(Path("server.keys"), keys.server);
  relay_tcp_ = ReservePort();
  relay_http_ = ReservePort();

  std::ofstream(Path("password")) << "Geheimnis\n";
  RunMediationCommand({"add-contract", "--db", Path("m.db"), "--number", "7", "--auth-type", "2"});
  RunMediationCommand({"add-user", "--db", Path("m.db"), "--contract", "7", "--user", "berater",
                       "--password-file", Path("password"), "--roles", "3"});
  mediation_.emplace(std::vector<std::string>{
      KX_MEDIATION_PROGRAM, "--keys", Path("server.keys"), "--db", Path("m.db"), "--listen",
      "127.0.0.1:0", "--relay-tcp", Endpoint(relay_tcp_), "--relay-http", Endpoint(relay_http_)});
  const std::string ready = ReadyLine(*mediation_, "kx-mediation");
  mediation_url_ = "http://" + ready.substr(std::string_view("listening on ").size()) + "/kxserver";

  config::Deployment deployment;
  deployment.envelope_key_prefix = "prefix";
  deployment.kx64_key_text = "key text";
  deployment.entries = {{"vtnr", "7"},
                        {"pgnr", "21"},
                        {"kyac", keys.client.server_public},
                        {"kycc", keys.client.client_private_cc},
                        {"kyas", keys.client.client_private_as},
                        {"vmsu", mediation_url_}};
  config::WriteDeploymentFile(DeploymentPath(), deployment);

  relay_.emplace(std::vector<std::string>{KX_RELAY_PROGRAM, "--keys", Path("server.keys"),
                                          "--deployment", DeploymentPath(), "--mediation",
                                          mediation_url_, "--listen-tcp", Endpoint(relay_tcp_),
                                          "--listen-http", Endpoint(relay_http_)});
  ReadyLine(*relay_, "kx-relay");
  relay_url_ = "http://" + Endpoint(relay_http_) + "/kxserver";

  http_.LoadWinInet("");
  dispatcher_.emplace(http_, true);
  crypto_.emplace(random_);
  consultant_.emplace(keys.client, *dispatcher_, *crypto_, clock_, nullptr);
}

ParticipantWorld::~ParticipantWorld() {
  if (relay_) relay_->Stop();
  if (mediation_) mediation_->Stop();
}

Prepared ParticipantWorld::PrepareSession(const std::string& password) {
  const std::string number =
      Call(mediation_url_, 400, {{102, "7"}, {113, "4.1.0.1019"}, {114, "DE"}, {412, "0"}})
          .Lookup(110);
  foundation::TStringStringMap credentials;
  credentials.Put("password", mediation::PasswordDigest("Geheimnis"));
  credentials.Put("kennung", "berater");
  Call(mediation_url_, 402, {{110, number}, {411, credentials.SaveToString()}});
  mediation::TVerbindungsDaten2 own;
  own.ticket = number + ";challenge" + number + ";response" + number;
  const auto answer =
      Call(mediation_url_, 405,
           {{107, number}, {110, number}, {111, password}, {433, own.SaveToString()}});
  const auto data = mediation::TVerbindungsDaten2::CreateFromString(answer.Lookup(433));
  Call(relay_url_, 21,
       {{110, number}, {111, password}, {102, "7"}, {201, "Berater"}, {438, own.ticket}});
  return {foundation::StrToInt(number), password, data->session_key, own.ticket};
}

std::string ParticipantWorld::Path(const char* name) const { return (dir_.Path() / name).string(); }

void ParticipantWorld::RunMediationCommand(std::vector<std::string> args) {
  args.insert(args.begin(), KX_MEDIATION_PROGRAM);
  testing::ChildProcess command(args);
  while (command.ReadLine(kReady)) {
  }
  if (command.Stop() != 0) throw std::runtime_error("kx-mediation " + args[1] + " failed");
}

foundation::TIntStringMap ParticipantWorld::Call(
    const std::string& url, std::int32_t command,
    std::vector<std::pair<std::int32_t, std::string>> params) {
  mediation::THttpRpc call(command);
  for (auto& [number, text] : params) call.SetParameter(number, std::move(text));
  consultant_->Call(call, url);
  return call.results();
}

}  // namespace kx::participant::test
