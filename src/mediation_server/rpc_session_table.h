#pragma once
// The mediation service's RPC sessions: one per signed-in client, made in two sign-in steps.
//
// Step one opens a pending session with a fresh random number and the challenge text k1;
// step two completes it with the session key once the client proved it could read k1. A
// session idle for longer than its lifetime is gone, and so is a pending one after a short
// grace time, so unauthenticated first steps cannot fill the table. All methods are
// thread-safe: the HTTP service runs requests on several threads.
//
// Each complete session owns the service's state for its caller (caller_state.h), which goes
// with the session.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "mediation_server/anti_replay_window.h"
#include "mediation_server/caller_state.h"
#include "platform/clock.h"
#include "platform/secure_random.h"

namespace kx::mediation_server {

class RpcSessionTable {
 public:
  struct Limits {
    std::chrono::milliseconds lifetime{std::chrono::seconds(1800)};
    std::chrono::milliseconds pending_lifetime{std::chrono::seconds(120)};
    std::size_t max_sessions = 10000;
  };

  // clock and random must outlive the table.
  RpcSessionTable(const platform::MonotonicClock& clock, platform::SecureRandom& random,
                  Limits limits);

  // A new pending session's number (positive, unused), or nothing when the table is full.
  std::optional<std::int32_t> Open(std::string challenge);

  // Completes a pending session whose challenge equals `challenge`; false otherwise (unknown,
  // expired, already complete or another challenge).
  bool Complete(std::int32_t number, std::string_view challenge, std::string key);

  // The key of a complete session that has not expired; nothing otherwise (the client is
  // told to sign in again).
  std::optional<std::string> KeyOf(std::int32_t number);

  // Records a call's counter, refreshes the session's last use and gives the session's caller
  // state; nothing for a counter seen before (or too old to tell) and for a session that is
  // gone. The caller state stays valid while the returned pointer is held.
  std::shared_ptr<CallerState> AcceptCall(std::int32_t number, std::int32_t counter);

 private:
  struct Session {
    std::string challenge;
    std::string key;  // empty while pending
    AntiReplayWindow counters;
    std::int64_t last_use_ms = 0;
    std::shared_ptr<CallerState> caller;  // made when the session completes
  };

  void DropExpired(std::int64_t now);

  const platform::MonotonicClock& clock_;
  platform::SecureRandom& random_;
  const Limits limits_;
  std::mutex mutex_;
  std::unordered_map<std::int32_t, Session> sessions_;
};

}  // namespace kx::mediation_server
