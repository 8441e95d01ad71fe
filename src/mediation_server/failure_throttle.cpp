/*
 * Keeps, per key, a count of recent failures and the time before which the key must wait. All
 * entries sit in one map under one mutex, timed in monotonic milliseconds. RecordFailure raises
 * the count and pushes the wait out, WaitFor reports the longest remaining wait of its keys, and
 * RecordSuccess drops the keys. Stale entries are swept at most once per forget_after, and a full
 * table evicts the key whose last failure is oldest.
 */
#include "mediation_server/failure_throttle.h"

#include <algorithm>

namespace kx::mediation_server {

FailureThrottle::FailureThrottle(const platform::MonotonicClock& clock, Policy policy)
    : clock_(clock), policy_(policy) {}

std::chrono::milliseconds FailureThrottle::WaitFor(std::initializer_list<std::string_view> keys) {
  const std::lock_guard lock(mutex_);
  const std::int64_t now = clock_.MonotonicMs();
  std::int64_t wait = 0;
  for (const std::string_view key : keys) {
    const auto it = entries_.find(std::string(key));
    // Unknown keys and past waits never raise wait above its start of zero.
    if (it != entries_.end()) wait = std::max(wait, it->second.allowed_from_ms - now);
  }
  return std::chrono::milliseconds(wait);
}

int FailureThrottle::Failures(std::string_view key) {
  const std::lock_guard lock(mutex_);
  const auto it = entries_.find(std::string(key));
  if (it == entries_.end()) return 0;
  // A stale entry still in the table reports no failures.
  return clock_.MonotonicMs() - it->second.last_failure_ms > policy_.forget_after.count()
             ? 0
             : it->second.failures;
}

void FailureThrottle::RecordFailure(std::initializer_list<std::string_view> keys,
                                    bool no_free_failures) {
  const std::lock_guard lock(mutex_);
  const std::int64_t now = clock_.MonotonicMs();
  DropStale(now);
  for (const std::string_view key : keys) {
    auto it = entries_.find(std::string(key));
    if (it == entries_.end()) {
      if (entries_.size() >= policy_.max_keys) {
        // Eviction scans the whole table, once for each new key while the table is full.
        entries_.erase(std::min_element(entries_.begin(), entries_.end(), [](auto& a, auto& b) {
          return a.second.last_failure_ms < b.second.last_failure_ms;
        }));
      }
      it = entries_.emplace(std::string(key), Entry{}).first;
    }
    Entry& e = it->second;
    // A failure after more than forget_after of quiet starts counting again from one.
    if (now - e.last_failure_ms > policy_.forget_after.count()) e.failures = 0;
    e.failures = std::min(e.failures + 1, 1000);
    e.last_failure_ms = now;
    e.allowed_from_ms = now + DelayAfter(e.failures, no_free_failures ? 0 : policy_.free_failures);
  }
}

void FailureThrottle::RecordSuccess(std::initializer_list<std::string_view> keys) {
  const std::lock_guard lock(mutex_);
  for (const std::string_view key : keys) entries_.erase(std::string(key));
}

void FailureThrottle::DropStale(std::int64_t now) {
  // A full sweep at most once per forget_after keeps RecordFailure cheap.
  if (now < next_sweep_ms_) return;
  next_sweep_ms_ = now + policy_.forget_after.count();
  std::erase_if(entries_, [&](const auto& entry) {
    // An entry is dropped only when its failures are forgotten and its wait has also passed.
    return now - entry.second.last_failure_ms > policy_.forget_after.count() &&
           now >= entry.second.allowed_from_ms;
  });
}

std::int64_t FailureThrottle::DelayAfter(int failures, int free_failures) const {
  // With the default policy, failures 1 to 3 cost nothing, the 4th costs 1 s, the 5th 2 s and the
  // 6th 4 s. From the 13th on, the doubled delay would exceed 5 minutes and is held at 300 s. With
  // free_failures 0 the first failure already costs 1 s.
  if (failures <= free_failures) return 0;
  std::int64_t delay = policy_.first_delay.count();
  for (int i = free_failures + 1; i < failures && delay < policy_.max_delay.count(); ++i) {
    delay *= 2;
  }
  return std::min(delay, policy_.max_delay.count());
}

}  // namespace kx::mediation_server
