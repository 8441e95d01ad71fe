#pragma once
// The server proxy's calls through the process's remote call client.

#include <string>

#include "mediation/proxy/rpc_call_transport.h"
#include "mediation/rpc/http_rpc_client_runtime.h"

namespace kx::mediation {

class ClientRuntimeTransport final : public RpcCallTransport {
 public:
  // runtime must outlive this object.
  explicit ClientRuntimeTransport(THttpRpcClientRuntime& runtime) : runtime_(runtime) {}

  void Call(THttpRpc& call, const std::string& server) override { runtime_.Call(call, server); }
  void SignIn(const std::string& server) override { runtime_.SignIn(server); }

 private:
  THttpRpcClientRuntime& runtime_;
};

}  // namespace kx::mediation
