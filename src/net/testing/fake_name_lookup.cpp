/*
 * Records look-ups in arrival order and answers them only when the test calls Complete, which runs
 * the stored callback synchronously on the caller's thread.
 */
#include "net/testing/fake_name_lookup.h"

#include <algorithm>
#include <utility>

namespace kx::net::test {

NameLookup::LookupId FakeNameLookup::Start(std::string host, Done done) {
  pending_.push_back(Pending{next_id_, std::move(host), std::move(done)});
  // Ids count up from 1, one per call.
  return next_id_++;
}

void FakeNameLookup::Cancel(LookupId id) {
  // Adds how many entries were removed: 0 for an unknown or already answered id.
  cancelled_ += static_cast<int>(
      std::erase_if(pending_, [id](const Pending& pending) { return pending.id == id; }));
}

std::vector<std::string> FakeNameLookup::PendingHosts() const {
  std::vector<std::string> hosts;
  for (const Pending& pending : pending_) hosts.push_back(pending.host);
  return hosts;
}

bool FakeNameLookup::Complete(const std::string& host, const LookupResult& result) {
  const auto it = std::find_if(pending_.begin(), pending_.end(),
                               [&host](const Pending& pending) { return pending.host == host; });
  if (it == pending_.end()) return false;
  const Done done = std::move(it->done);
  // Erased before done runs, so done can start or cancel look-ups without meeting this entry.
  pending_.erase(it);
  done(result);
  return true;
}

}  // namespace kx::net::test
