#pragma once
// The RPC client keys a program without a sign-in of its own (the relay, the participant) uses
// towards the mediation service, taken from the deployment file every program of the
// deployment gets: the key number "pgnr", the service's public key "kyac" and the two client
// private keys "kycc" and "kyas".

#include "config/deployment_file.h"
#include "mediation/rpc/http_rpc_client_runtime.h"

namespace kx::mediation {

// Throws std::runtime_error naming the entry that is missing or, for "pgnr", not a number.
RpcClientKeys ClientKeysFromDeployment(const config::Deployment& deployment);

}  // namespace kx::mediation
