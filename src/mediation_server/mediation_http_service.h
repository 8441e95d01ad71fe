#pragma once
// The HTTP face of the mediation service: "/kxserver" answers GET requests from their query
// and POST requests from their body, both "name=value&..." texts, through the RpcServer.
// "GET /health" answers "ok" from a worker, so a monitor sees that requests are being served
// (it tells nothing about the service's data). Anything else gets 404. Bodies are limited to
// kMaxBody bytes.
//
// Slow or idle clients cannot hold the service: every read and write has a timeout, every
// request a deadline from its first byte to its answer that trickled bytes do not extend
// (guarded_worker_pool.h), and a keep-alive connection serves a bounded number of requests.
//
// Bind, then Run on one thread (it blocks, serving requests on the worker pool) until Stop,
// which any thread may call.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "mediation_server/rpc_server.h"

namespace httplib {
class Server;
}

namespace kx::mediation_server {

class MediationHttpService {
 public:
  static constexpr std::size_t kMaxBody = 1 << 20;

  struct Limits {
    std::size_t workers = 32;
    std::chrono::seconds io_timeout{5};  // each read and write
    std::chrono::milliseconds request_deadline{std::chrono::seconds(10)};
    std::chrono::milliseconds handler_budget{std::chrono::seconds(30)};
    std::size_t requests_per_connection = 16;
    std::chrono::seconds keep_alive{5};  // wait for the next request on a connection
  };

  // rpc must outlive the service.
  explicit MediationHttpService(RpcServer& rpc) : MediationHttpService(rpc, Limits{}) {}
  MediationHttpService(RpcServer& rpc, Limits limits);
  ~MediationHttpService();

  // Binds host:port (port 0: any free port) and returns the bound port; throws
  // std::runtime_error when the address cannot be bound.
  int Bind(const std::string& host, int port);
  // Serves until Stop; returns at once when Stop came first. Stop may be called from any thread
  // at any time, also while Run is only starting: the library drops a stop that arrives before
  // its loop runs, so Stop repeats it until Run has returned.
  void Run();
  void Stop();

 private:
  RpcServer& rpc_;
  const Limits limits_;
  std::unique_ptr<httplib::Server> server_;
  std::mutex run_mutex_;
  bool stop_requested_ = false;
  std::atomic<bool> running_{false};
};

}  // namespace kx::mediation_server
