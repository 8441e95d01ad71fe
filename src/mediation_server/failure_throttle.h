#pragma once
// Slows down guessing: after a few failed attempts under one key (a session number, a client
// address, an account), each further failure makes that key wait twice as long before the
// next attempt, up to a limit. Callers never wait on a thread; they ask first and refuse the
// attempt at once while the key must still wait.
//
//   if (auto wait = throttle.WaitFor({"sitzung:123", "adresse:10.0.0.7"}); wait > 0ms)
//     refuse("try again in ...");
//   if (check fails) throttle.RecordFailure(keys); else throttle.RecordSuccess(keys);
//
// A key is forgotten after forget_after without failures, and when the table holds max_keys
// the key that failed least recently goes, so the table stays bounded whatever arrives.
// Thread-safe.

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/clock.h"

namespace kx::mediation_server {

class FailureThrottle {
 public:
  struct Policy {
    int free_failures = 3;  // failures before the first delay
    std::chrono::milliseconds first_delay{std::chrono::seconds(1)};
    std::chrono::milliseconds max_delay{std::chrono::minutes(5)};
    std::chrono::milliseconds forget_after{std::chrono::hours(1)};
    std::size_t max_keys = 100000;
  };

  // clock must outlive the throttle.
  FailureThrottle(const platform::MonotonicClock& clock, Policy policy);

  // The longest time any of the keys must still wait; zero when all may try now.
  std::chrono::milliseconds WaitFor(std::initializer_list<std::string_view> keys);
  // With no_free_failures the keys' first failure already costs a delay.
  void RecordFailure(std::initializer_list<std::string_view> keys, bool no_free_failures = false);
  // The key's failures not yet forgotten.
  int Failures(std::string_view key);
  // Forgets the keys' failures.
  void RecordSuccess(std::initializer_list<std::string_view> keys);

 private:
  struct Entry {
    int failures = 0;
    std::int64_t last_failure_ms = 0;
    std::int64_t allowed_from_ms = 0;
  };

  void DropStale(std::int64_t now);
  std::int64_t DelayAfter(int failures, int free_failures) const;

  const platform::MonotonicClock& clock_;
  const Policy policy_;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
  std::int64_t next_sweep_ms_ = 0;
};

}  // namespace kx::mediation_server
