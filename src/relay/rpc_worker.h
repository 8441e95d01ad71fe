#pragma once
// RpcWorker: runs the relay's RPC requests (ticket registration, which waits for the mediation
// service) on one thread of its own, so the reactor thread never blocks on them. Each request
// is the raw query text of one HTTP request (bounded by the request limit), decoded on the
// worker so the reactor thread never spends time on it; its answer text is posted back to the
// reactor and handed to the request's callback there. A query that does not decode is
// answered "4".
//
// Limits: at most kMaxQueued requests wait, and at most kMaxQueuedPerAddress of them from one
// client address, so a flood from one address cannot crowd out everyone else; Submit refuses
// more (the caller answers "busy").
// Requests run one after the other, which also keeps the mediation service from being flooded
// by one relay.
//
// Threads: Submit on the loop thread; the destructor stops the thread after the request it is
// running and drops the others (their callbacks never run). The RPC server and the reactor
// must outlive the worker.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/reactor.h"
#include "relay/relay_rpc.h"

namespace kx::relay {

class RpcWorker {
 public:
  static constexpr std::size_t kMaxQueued = 256;
  static constexpr std::size_t kMaxQueuedPerAddress = 8;
  using Done = std::function<void(std::string answer)>;

  RpcWorker(RpcServer& rpc, platform::Reactor& reactor);
  ~RpcWorker();
  RpcWorker(const RpcWorker&) = delete;
  RpcWorker& operator=(const RpcWorker&) = delete;

  // Queues the request; done runs on the loop thread with the answer text (Windows-1252, as it
  // goes on the wire). False when the queue is full.
  bool Submit(std::string query, std::string peer, Done done);

 private:
  struct Request {
    std::string query;
    std::string peer;
    Done done;
  };
  void Run();

  RpcServer& rpc_;
  platform::Reactor& reactor_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Request> queue_;
  std::unordered_map<std::string, std::size_t> queued_by_peer_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace kx::relay
