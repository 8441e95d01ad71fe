#pragma once
// A NameLookup the test completes by hand: Start only records the request, Complete delivers
// the answer on the calling (loop) thread.

#include <string>
#include <vector>

#include "net/name_lookup.h"

namespace kx::net::test {

class FakeNameLookup final : public NameLookup {
 public:
  LookupId Start(std::string host, Done done) override;
  void Cancel(LookupId id) override;

  // Hosts of the look-ups still waiting, oldest first.
  std::vector<std::string> PendingHosts() const;
  int Cancelled() const { return cancelled_; }

  // Answers the oldest look-up of host; false when none waits.
  bool Complete(const std::string& host, const LookupResult& result);

 private:
  struct Pending {
    LookupId id;
    std::string host;
    Done done;
  };
  std::vector<Pending> pending_;
  LookupId next_id_ = 1;
  int cancelled_ = 0;
};

}  // namespace kx::net::test
