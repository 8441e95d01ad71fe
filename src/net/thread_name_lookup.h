#pragma once
// The program's NameLookup: each look-up runs the system's blocking resolver on a short
// worker thread and posts its result back to the reactor, so the loop thread never waits for
// a name server.
//
// Threads. Start, Cancel and the destructor run on the loop thread. At most kMaxThreads
// workers run at once; further look-ups wait in a queue that finishing workers take from.
// Workers are detached: a resolver cannot be interrupted, so destroying this object does not
// wait for them. It only cuts them off: queued look-ups are dropped and a worker that finishes
// later posts nothing. The reactor must outlive this object.
//
//   loop thread:  Start(host) -> queued; a worker is started when fewer than kMaxThreads run
//   worker:       getaddrinfo(host) ... -> Post(result) unless the object is gone
//   loop thread:  posted callback -> done(result) unless cancelled

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "net/name_lookup.h"
#include "platform/reactor.h"

namespace kx::net {

class ThreadNameLookup final : public NameLookup {
 public:
  static constexpr std::size_t kMaxThreads = 8;

  explicit ThreadNameLookup(platform::Reactor& reactor);
  ~ThreadNameLookup() override;
  ThreadNameLookup(const ThreadNameLookup&) = delete;
  ThreadNameLookup& operator=(const ThreadNameLookup&) = delete;

  LookupId Start(std::string host, Done done) override;
  void Cancel(LookupId id) override;

 private:
  struct Shared;

  static void Work(std::shared_ptr<Shared> shared);
  void Complete(LookupId id, const LookupResult& result);

  std::shared_ptr<Shared> shared_;
  std::unordered_map<LookupId, Done> pending_;
  LookupId next_id_ = 1;
};

}  // namespace kx::net
