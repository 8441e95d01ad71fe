#pragma once
// A server's RPC sessions: one per signed-in client, made in two sign-in steps.
//
// Step one opens a pending session with a fresh random number and the challenge text k1;
// step two completes it with the session key once the client proved it could read k1. A
// session idle for longer than its lifetime is gone, and so is a pending one after a short
// grace time, so unauthenticated first steps cannot fill the table; one source address holds
// at most max_pending_per_source pending sessions, so a flood from one address cannot take
// the table from everyone else. All methods are
// thread-safe: the HTTP service runs requests on several threads.
//
// Each complete session owns a default-made `State`, the server's state for its caller (the
// mediation service's CallerState; an empty record for servers that keep none), which goes
// with the session.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/clock.h"
#include "platform/secure_random.h"
#include "rpc_server/anti_replay_window.h"

namespace kx::rpc_server {

struct RpcSessionLimits {
  std::chrono::milliseconds lifetime{std::chrono::seconds(1800)};
  std::chrono::milliseconds pending_lifetime{std::chrono::seconds(120)};
  std::size_t max_sessions = 10000;
  std::size_t max_pending_per_source = 16;
};

template <class State>
class RpcSessionTable {
 public:
  using Limits = RpcSessionLimits;

  // clock and random must outlive the table.
  RpcSessionTable(const platform::MonotonicClock& clock, platform::SecureRandom& random,
                  Limits limits)
      : clock_(clock), random_(random), limits_(limits) {}

  // A new pending session's number (positive, unused), or nothing when the table is full or
  // source holds its share of pending sessions.
  std::optional<std::int32_t> Open(std::string challenge, std::string_view source = {}) {
    const std::lock_guard lock(mutex_);
    const std::int64_t now = clock_.MonotonicMs();
    DropExpired(now);
    if (sessions_.size() >= limits_.max_sessions) return std::nullopt;
    const auto held = pending_by_source_.find(std::string(source));
    if (held != pending_by_source_.end() && held->second >= limits_.max_pending_per_source) {
      return std::nullopt;
    }
    std::int32_t number;
    do {
      number = static_cast<std::int32_t>(random_.Below(0x7FFFFFFF)) + 1;
    } while (sessions_.count(number) != 0);
    sessions_.emplace(number,
                      Session{std::move(challenge), {}, {}, now, nullptr, std::string(source)});
    ++pending_by_source_[std::string(source)];
    return number;
  }

  // Whether the number names a pending session: lets the second step refuse a stranger before
  // it spends any work on the texts.
  bool IsPending(std::int32_t number) {
    const std::lock_guard lock(mutex_);
    DropExpired(clock_.MonotonicMs());
    const auto it = sessions_.find(number);
    return it != sessions_.end() && it->second.key.empty();
  }

  // Completes a pending session whose challenge equals `challenge`; false otherwise (unknown,
  // expired, already complete or another challenge).
  bool Complete(std::int32_t number, std::string_view challenge, std::string key) {
    const std::lock_guard lock(mutex_);
    const std::int64_t now = clock_.MonotonicMs();
    DropExpired(now);
    const auto it = sessions_.find(number);
    if (it == sessions_.end() || !it->second.key.empty() || it->second.challenge != challenge) {
      return false;
    }
    it->second.key = std::move(key);
    it->second.challenge.clear();
    Unpend(it->second);
    it->second.last_use_ms = now;
    it->second.state = std::make_shared<State>();
    return true;
  }

  // The key of a complete session that has not expired; nothing otherwise (the client is
  // told to sign in again).
  std::optional<std::string> KeyOf(std::int32_t number) {
    const std::lock_guard lock(mutex_);
    DropExpired(clock_.MonotonicMs());
    const auto it = sessions_.find(number);
    if (it == sessions_.end() || it->second.key.empty()) return std::nullopt;
    return it->second.key;
  }

  // Records a call's counter, refreshes the session's last use and gives the session's
  // state; nothing for a counter seen before (or too old to tell) and for a session that is
  // gone. The state stays valid while the returned pointer is held.
  std::shared_ptr<State> AcceptCall(std::int32_t number, std::int32_t counter) {
    const std::lock_guard lock(mutex_);
    const auto it = sessions_.find(number);
    if (it == sessions_.end() || it->second.key.empty()) return nullptr;
    if (!it->second.counters.Accept(counter)) return nullptr;
    it->second.last_use_ms = clock_.MonotonicMs();
    return it->second.state;
  }

 private:
  struct Session {
    std::string challenge;
    std::string key;  // empty while pending
    AntiReplayWindow counters;
    std::int64_t last_use_ms = 0;
    std::shared_ptr<State> state;  // made when the session completes
    std::string source;            // while pending: the address that opened it
  };

  void DropExpired(std::int64_t now) {
    for (auto it = sessions_.begin(); it != sessions_.end();) {
      Session& s = it->second;
      const auto limit = s.key.empty() ? limits_.pending_lifetime : limits_.lifetime;
      if (now - s.last_use_ms <= limit.count()) {
        ++it;
        continue;
      }
      if (s.key.empty()) Unpend(s);
      it = sessions_.erase(it);
    }
  }

  void Unpend(Session& session) {
    const auto held = pending_by_source_.find(session.source);
    if (held != pending_by_source_.end() && --held->second == 0) pending_by_source_.erase(held);
    session.source.clear();
  }

  const platform::MonotonicClock& clock_;
  platform::SecureRandom& random_;
  const Limits limits_;
  std::mutex mutex_;
  std::unordered_map<std::int32_t, Session> sessions_;
  std::unordered_map<std::string, std::size_t> pending_by_source_;
};

}  // namespace kx::rpc_server
