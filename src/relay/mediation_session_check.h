#pragma once
// MediationSessionCheck: the SessionCheck (ticket_registration.h) that asks the mediation
// service with its operation 901 (CheckSessionTicket: 110 number, 111 password, 438 ticket;
// 101 the address the registration came from; answer 102 the session's contract). The relay signs
// in to the service as an RPC client with the deployment's client keys, like any program of the
// deployment.
//
// A refusal of the service is passed on as a ServerError with the service's name and message;
// a service that cannot be reached throws the RPC client's exceptions, which the relay's RPC
// service answers as an internal error.
//
// Threads: any thread (the runtime guards its sessions); calls block for one round trip.

#include <cstdint>
#include <string>

#include "mediation/rpc/http_rpc_client_runtime.h"

namespace kx::relay {

class MediationSessionCheck {
 public:
  // runtime must outlive the check; url is the service's "/kxserver" URL.
  MediationSessionCheck(mediation::THttpRpcClientRuntime& runtime, std::string url);

  std::int32_t operator()(std::int32_t number, const std::string& password,
                          const std::string& ticket, const std::string& client_address) const;

 private:
  mediation::THttpRpcClientRuntime& runtime_;
  const std::string url_;
};

}  // namespace kx::relay
