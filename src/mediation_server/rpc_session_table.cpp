/*
 * Keeps the RPC sessions in a hash map under one mutex, keyed by a random positive number. Open
 * adds a pending entry holding the challenge, and Complete sets the key and makes the caller
 * state. For each enciphered call, KeyOf and then AcceptCall are used in that order. Open,
 * Complete and KeyOf purge expired entries first, while AcceptCall only refreshes the last use.
 */
#include "mediation_server/rpc_session_table.h"

namespace kx::mediation_server {

RpcSessionTable::RpcSessionTable(const platform::MonotonicClock& clock,
                                 platform::SecureRandom& random, Limits limits)
    : clock_(clock), random_(random), limits_(limits) {}

std::optional<std::int32_t> RpcSessionTable::Open(std::string challenge) {
  const std::lock_guard lock(mutex_);
  const std::int64_t now = clock_.MonotonicMs();
  DropExpired(now);
  if (sessions_.size() >= limits_.max_sessions) return std::nullopt;
  std::int32_t number;
  do {
    // The number is drawn again while it is taken; the table holds at most max_sessions entries.
    number = static_cast<std::int32_t>(random_.Below(0x7FFFFFFF)) + 1;
  } while (sessions_.count(number) != 0);
  sessions_.emplace(number, Session{std::move(challenge), {}, {}, now, nullptr});
  return number;
}

bool RpcSessionTable::Complete(std::int32_t number, std::string_view challenge, std::string key) {
  const std::lock_guard lock(mutex_);
  const std::int64_t now = clock_.MonotonicMs();
  DropExpired(now);
  const auto it = sessions_.find(number);
  if (it == sessions_.end() || !it->second.key.empty() || it->second.challenge != challenge) {
    return false;
  }
  it->second.key = std::move(key);
  // A non-empty key now marks the session complete, and the cleared challenge cannot complete it
  // again.
  it->second.challenge.clear();
  it->second.last_use_ms = now;
  it->second.caller = std::make_shared<CallerState>();
  return true;
}

std::optional<std::string> RpcSessionTable::KeyOf(std::int32_t number) {
  const std::lock_guard lock(mutex_);
  DropExpired(clock_.MonotonicMs());
  const auto it = sessions_.find(number);
  if (it == sessions_.end() || it->second.key.empty()) return std::nullopt;
  return it->second.key;
}

std::shared_ptr<CallerState> RpcSessionTable::AcceptCall(std::int32_t number,
                                                         std::int32_t counter) {
  const std::lock_guard lock(mutex_);
  const auto it = sessions_.find(number);
  if (it == sessions_.end() || it->second.key.empty()) return nullptr;
  if (!it->second.counters.Accept(counter)) return nullptr;
  it->second.last_use_ms = clock_.MonotonicMs();
  return it->second.caller;
}

void RpcSessionTable::DropExpired(std::int64_t now) {
  std::erase_if(sessions_, [&](const auto& entry) {
    const Session& s = entry.second;
    // With a 120 s pending lifetime, a pending session last used at 1000 ms is still there at
    // 121000 ms and gone at 121001 ms.
    const auto limit = s.key.empty() ? limits_.pending_lifetime : limits_.lifetime;
    return now - s.last_use_ms > limit.count();
  });
}

}  // namespace kx::mediation_server
