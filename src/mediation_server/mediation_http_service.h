#pragma once
// The HTTP face of the mediation service: "/kxserver" answers GET requests from their query
// and POST requests from their body, both "name=value&..." texts, through the RpcServer.
// Anything else gets 404. Bodies are limited to kMaxBody bytes.
//
// Bind, then Run on one thread (it blocks, serving requests on a small thread pool) until
// Stop, which any thread may call.

#include <memory>
#include <string>

#include "mediation_server/rpc_server.h"

namespace httplib {
class Server;
}

namespace kx::mediation_server {

class MediationHttpService {
 public:
  static constexpr std::size_t kMaxBody = 1 << 20;

  // rpc must outlive the service.
  explicit MediationHttpService(RpcServer& rpc);
  ~MediationHttpService();

  // Binds host:port (port 0: any free port) and returns the bound port; throws
  // std::runtime_error when the address cannot be bound.
  int Bind(const std::string& host, int port);
  void Run();
  void Stop();

 private:
  RpcServer& rpc_;
  std::unique_ptr<httplib::Server> server_;
};

}  // namespace kx::mediation_server
