#pragma once
// Test plumbing shared by the service's tests: a deployment's keys made once per test binary,
// and a dispatcher that hands each request URL straight to an RpcServer, as if it came from
// a given client address.
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "mediation/rpc/http_rpc_client_runtime.h"
#include "mediation/rpc/http_rpc_dispatcher.h"
#include "mediation_server/rpc_server.h"
#include "platform/system_random.h"
#include "rpc_server/key_set.h"
#include "rpc_server/query_string.h"

namespace kx::mediation_server::test {

using Deployment = rpc_server::KeySet;

inline Deployment MakeDeployment() {
  platform::SystemRandom random;
  return rpc_server::GenerateKeySet(4711, random);
}

// Key generation is the slow part of these tests; one key set serves the whole binary.
inline const Deployment& SharedDeployment() {
  static const Deployment deployment = MakeDeployment();
  return deployment;
}

class LoopbackDispatcher : public mediation::HttpRpcDispatcher {
 public:
  explicit LoopbackDispatcher(RpcServer& server, std::string peer_address = "127.0.0.1")
      : server_(&server), peer_address_(std::move(peer_address)) {}

  std::string Send(const std::string& url) override {
    const std::lock_guard lock(mutex_);
    urls.push_back(url);
    const auto query = rpc_server::ParseQuery(url.substr(url.find('?') + 1));
    return query ? server_->HandleQuery(*query, peer_address_) : "4";
  }
  void Use(RpcServer& server) { server_ = &server; }
  // Later requests seem to come from this address.
  void SetPeerAddress(std::string address) {
    const std::lock_guard lock(mutex_);
    peer_address_ = std::move(address);
  }

  std::vector<std::string> urls;

 private:
  std::mutex mutex_;
  RpcServer* server_;
  std::string peer_address_;
};

}  // namespace kx::mediation_server::test
