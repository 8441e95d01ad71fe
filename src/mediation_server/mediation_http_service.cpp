/*
 * Serves the mediation protocol over cpp-httplib. The constructor sets the library's size, timeout
 * and keep-alive limits and registers the handlers. Bind opens the listening socket and only then
 * installs the factory for the GuardedWorkerPool, which needs the bound port. Run and Stop share
 * run_mutex_, so a Stop that comes before, during or after Run's start still ends it.
 */
#include "mediation_server/mediation_http_service.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "foundation/win1252.h"
#include "mediation_server/guarded_worker_pool.h"
#include "rpc_server/query_string.h"

namespace kx::mediation_server {
namespace {

constexpr const char* kPath = "/kxserver";

// For "/kxserver?a=1&b=2" this gives "a=1&b=2"; a target without '?' gives an empty query.
std::string QueryOf(const std::string& target) {
  const std::size_t question = target.find('?');
  return question == std::string::npos ? std::string() : target.substr(question + 1);
}

}  // namespace

MediationHttpService::MediationHttpService(RpcServer& rpc, Limits limits)
    : rpc_(rpc), limits_(limits), server_(std::make_unique<httplib::Server>()) {
  server_->set_payload_max_length(kMaxBody);
  server_->set_read_timeout(limits_.io_timeout);
  server_->set_write_timeout(limits_.io_timeout);
  server_->set_keep_alive_max_count(limits_.requests_per_connection);
  // The keep-alive setter takes whole seconds.
  server_->set_keep_alive_timeout(limits_.keep_alive.count());
  // The library's default, SO_REUSEPORT, would let a second service bind the same port and
  // share its connections; SO_REUSEADDR only allows a restart while old connections linger.
  server_->set_socket_options([](int sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  const auto answer = [this](std::string_view query, const httplib::Request& request,
                             httplib::Response& response) {
    // Held for the whole handler, so while the RpcServer works the connection's deadline is the
    // handler budget.
    const GuardedWorkerPool::HandlerScope handler;
    // A query that cannot be parsed is answered with the text "4" and never reaches the RpcServer.
    const auto parameters = rpc_server::ParseQuery(query);
    response.set_header("Cache-Control", "no-cache");
    response.set_content(
        foundation::Utf8ToWin1252(parameters ? rpc_.HandleQuery(*parameters, request.remote_addr)
                                             : std::string("4")),
        "text/plain; charset=windows-1252");
  };
  server_->Get(kPath, [answer](const httplib::Request& request, httplib::Response& response) {
    answer(QueryOf(request.target), request, response);
  });
  server_->Post(kPath, [answer](const httplib::Request& request, httplib::Response& response) {
    answer(request.body, request, response);
  });
  server_->Get("/health", [](const httplib::Request&, httplib::Response& response) {
    const GuardedWorkerPool::HandlerScope handler;
    response.set_header("Cache-Control", "no-cache");
    response.set_content("ok\n", "text/plain");
  });
}

MediationHttpService::~MediationHttpService() = default;

int MediationHttpService::Bind(const std::string& host, int port) {
  // Cleared first, so the message names a system error only when binding set one.
  errno = 0;
  // With port 0 the library picks a free port and returns it, or a negative value on failure.
  const int bound = port == 0                           ? server_->bind_to_any_port(host)
                    : server_->bind_to_port(host, port) ? port
                                                        : -1;
  if (bound < 0) {
    const int error = errno;
    throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) +
                             (error != 0 ? std::string(": ") + std::strerror(error) : ""));
  }
  // The pool watches connections by the bound port, so it is made once the port is known.
  server_->new_task_queue = [this, bound] {
    return new GuardedWorkerPool(
        {limits_.workers, limits_.request_deadline, limits_.handler_budget}, bound);
  };
  return bound;
}

void MediationHttpService::Run() {
  {
    // stop_requested_ is checked and running_ set under one lock, so either Stop sees running_ set
    // or Run sees the stop.
    const std::lock_guard lock(run_mutex_);
    if (stop_requested_) return;
    running_ = true;
  }
  server_->listen_after_bind();
  // Lets Stop's loop end.
  running_ = false;
}

void MediationHttpService::Stop() {
  {
    const std::lock_guard lock(run_mutex_);
    stop_requested_ = true;
    if (!running_) return;
  }
  // The stop is repeated every 5 ms until listen_after_bind has returned in Run.
  while (running_) {
    server_->stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace kx::mediation_server
