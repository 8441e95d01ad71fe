#pragma once
// The HTTP service's workers: a fixed number of threads serve the accepted connections, and
// every connection has a deadline for its next request. cpp-httplib's own timeouts apply to
// each read, so a client that trickles a byte now and then would keep a worker for as long as
// it likes; here a watchdog shuts such a connection down once its deadline passes, which ends
// the worker's read at once.
//
// The deadline runs from the connection's accept, and again from the end of each handler
// (the answer's write, the keep-alive wait and the next request's header and body); while a
// handler runs it is the handler's own budget. Trickled bytes never extend it.
//
// The library hands the pool a closure, not the socket, so Enqueue (called on the accepting
// thread right after accept) finds the new socket itself: the connected socket on the
// service's port that is not watched yet. A socket is known by its descriptor and inode, so a
// descriptor number reused by a later connection is never mistaken for the earlier one.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace kx::mediation_server {

class GuardedWorkerPool : public httplib::TaskQueue {
 public:
  struct Limits {
    std::size_t workers = 32;
    std::chrono::milliseconds request_deadline{std::chrono::seconds(10)};
    std::chrono::milliseconds handler_budget{std::chrono::seconds(30)};
  };

  // port is the service's bound port.
  GuardedWorkerPool(Limits limits, int port);
  ~GuardedWorkerPool() override;

  void enqueue(std::function<void()> fn) override;
  void shutdown() override;

  // Held by a request handler on its worker thread while it runs.
  class HandlerScope {
   public:
    HandlerScope();
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
  };

 private:
  struct SocketId {
    int fd = -1;
    std::uint64_t inode = 0;
    auto operator<=>(const SocketId&) const = default;
  };
  struct Watch {
    std::chrono::steady_clock::time_point deadline;
    bool shut = false;
  };

  std::vector<SocketId> FindNewConnections() const;
  void SetDeadline(const SocketId& id, std::chrono::milliseconds from_now);
  void Work();
  void WatchDeadlines();

  const Limits limits_;
  const int port_;

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable watchdog_wake_;
  std::deque<std::function<void()>> queue_;
  std::map<SocketId, Watch> watched_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  std::thread watchdog_;
};

}  // namespace kx::mediation_server
