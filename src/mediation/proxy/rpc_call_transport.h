#pragma once
// What the server proxy needs of the remote call client: run one enciphered call against a
// server address, and sign in there. THttpRpcClientRuntime provides both (through
// ClientRuntimeTransport); tests give a fake that records the calls.

#include <string>

#include "mediation/rpc/http_rpc.h"

namespace kx::mediation {

class RpcCallTransport {
 public:
  virtual ~RpcCallTransport() = default;

  // Fills call.results(). Throws the exceptions of rpc_exceptions.h. May be called from any
  // thread.
  virtual void Call(THttpRpc& call, const std::string& server) = 0;

  // Signs in at the server (again). Throws the exceptions of rpc_exceptions.h.
  virtual void SignIn(const std::string& server) = 0;
};

}  // namespace kx::mediation
