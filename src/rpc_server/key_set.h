#pragma once
// A fresh set of the deployment's RPC keys: the mediation service's key pair and the client's
// two, as the service holds them (server.keys) and as the client holds them (the deployment).

#include <cstdint>

#include "mediation/rpc/http_rpc_client_runtime.h"
#include "platform/secure_random.h"
#include "rpc_server/server_keys.h"

namespace kx::rpc_server {

struct KeySet {
  ServerKeys server;
  mediation::RpcClientKeys client;
};

KeySet GenerateKeySet(std::int32_t key_number, platform::SecureRandom& random);

}  // namespace kx::rpc_server
