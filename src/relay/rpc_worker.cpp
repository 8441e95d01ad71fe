/*
 * Runs RPC queries on a thread of its own. Submit queues requests under the mutex, capped in total
 * and per peer address. Run takes them oldest first, handles each outside the lock and posts the
 * completion to the reactor, so done runs on the loop thread. The destructor stops the thread and
 * drops queued requests, whose done callbacks then never run.
 */
#include "relay/rpc_worker.h"

#include <utility>

#include "foundation/win1252.h"
#include "rpc_server/query_string.h"

namespace kx::relay {

RpcWorker::RpcWorker(RpcServer& rpc, platform::Reactor& reactor)
    : rpc_(rpc), reactor_(reactor), thread_([this] { Run(); }) {}

RpcWorker::~RpcWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
    queued_by_peer_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

bool RpcWorker::Submit(std::string query, std::string peer, Done done) {
  {
    std::lock_guard lock(mutex_);
    // A refused request leaves the queue unchanged.
    if (stopping_ || queue_.size() >= kMaxQueued) return false;
    std::size_t& held = queued_by_peer_[peer];
    if (held >= kMaxQueuedPerAddress) return false;
    ++held;
    queue_.push_back({std::move(query), std::move(peer), std::move(done)});
  }
  wake_.notify_one();
  return true;
}

void RpcWorker::Run() {
  for (;;) {
    Request request;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping is checked before the queue, so requests still queued are dropped rather than
      // handled.
      if (stopping_) return;
      request = std::move(queue_.front());
      queue_.pop_front();
      // A count that falls to zero is erased, keeping the map to peers with queued work.
      if (--queued_by_peer_[request.peer] == 0) queued_by_peer_.erase(request.peer);
    }
    // HandleQuery answers every failure itself; the text goes out in the wire's code page.
    const auto query = rpc_server::ParseQuery(request.query);
    std::string answer = query ? foundation::Utf8ToWin1252(rpc_.HandleQuery(*query, request.peer))
                               : std::string(rpc_server::answer::kBadRequest);
    // done touches the socket registry, so it must run on the loop thread, not here.
    reactor_.Post([done = std::move(request.done), answer = std::move(answer)]() mutable {
      done(std::move(answer));
    });
  }
}

}  // namespace kx::relay
