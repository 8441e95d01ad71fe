/*
 * Resolves host names on detached worker threads and hands each result back to the loop thread
 * through the reactor. The object and its workers share one mutex-guarded block holding the job
 * queue, the worker count and pointers to the reactor and the owner. The destructor nulls those
 * pointers, so late workers post nothing and late callbacks find no owner. Completion on the loop
 * thread looks the id up in pending_, so a cancelled look-up's result is dropped.
 */
#include "net/thread_name_lookup.h"

#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace kx::net {

struct ThreadNameLookup::Shared {
  std::mutex mutex;
  platform::Reactor* reactor = nullptr;  // null once the lookup object is gone
  ThreadNameLookup* owner = nullptr;     // read on the loop thread only
  std::deque<std::pair<LookupId, std::string>> queue;
  std::size_t threads = 0;
};

ThreadNameLookup::ThreadNameLookup(platform::Reactor& reactor)
    : shared_(std::make_shared<Shared>()) {
  shared_->reactor = &reactor;
  shared_->owner = this;
}

ThreadNameLookup::~ThreadNameLookup() {
  const std::lock_guard lock(shared_->mutex);
  shared_->reactor = nullptr;
  shared_->owner = nullptr;
  shared_->queue.clear();
}

NameLookup::LookupId ThreadNameLookup::Start(std::string host, Done done) {
  const LookupId id = next_id_++;
  pending_.emplace(id, std::move(done));
  bool start_thread = false;
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->queue.emplace_back(id, std::move(host));
    // The count rises under the same lock a worker holds when it sees an empty queue and leaves,
    // so a queued job always has a running worker or gets a new one.
    if (shared_->threads < kMaxThreads) {
      ++shared_->threads;
      start_thread = true;
    }
  }
  if (start_thread) std::thread(Work, shared_).detach();
  return id;
}

void ThreadNameLookup::Cancel(LookupId id) {
  pending_.erase(id);
  const std::lock_guard lock(shared_->mutex);
  std::erase_if(shared_->queue, [id](const auto& job) { return job.first == id; });
}

void ThreadNameLookup::Work(std::shared_ptr<Shared> shared) {
  for (;;) {
    std::pair<LookupId, std::string> job;
    {
      const std::lock_guard lock(shared->mutex);
      if (shared->reactor == nullptr || shared->queue.empty()) {
        --shared->threads;
        return;
      }
      job = std::move(shared->queue.front());
      shared->queue.pop_front();
    }
    LookupResult result = LookupIpv4Blocking(job.second);
    const std::lock_guard lock(shared->mutex);
    // Posting while holding the lock keeps the destructor from clearing reactor between this check
    // and the Post call.
    if (shared->reactor == nullptr) continue;  // ends at the top of the loop
    shared->reactor->Post([shared, id = job.first, result = std::move(result)] {
      ThreadNameLookup* owner = nullptr;
      {
        const std::lock_guard inner(shared->mutex);
        owner = shared->owner;
      }
      if (owner != nullptr) owner->Complete(id, result);
    });
  }
}

void ThreadNameLookup::Complete(LookupId id, const LookupResult& result) {
  const auto it = pending_.find(id);
  if (it == pending_.end()) return;  // cancelled
  const Done done = std::move(it->second);
  pending_.erase(it);
  done(result);
}

}  // namespace kx::net
