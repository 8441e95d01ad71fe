#pragma once
// Remembers, per live session, that its password is known: once the slow hash has confirmed a
// password (or the consultant has just set it), the memo keeps an HMAC-SHA-256 of it under a
// key made fresh for each run of the service. Later checks of that session compare HMACs, so
// a session's relay registrations and joins cost microseconds instead of a slow derivation.
//
// Nothing of this reaches the database: a copy of the file still holds only the slow hash
// records. The memo lives in the service's memory, where the passwords themselves pass by.
// An entry counts only while the session's stored record is the one it was made for, so a
// changed password makes it worthless at once.
//
// Bounded: at most max_entries sessions; the oldest entry goes first. Thread-safe.

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/secure_random.h"

namespace kx::mediation_server {

class SessionPasswordMemo {
 public:
  explicit SessionPasswordMemo(platform::SecureRandom& random, std::size_t max_entries = 200000);

  // The session's password `secret` belongs to its stored record `record`.
  void Remember(std::int64_t session, std::string_view record, std::string_view secret);

  // True or false when the memo knows the session's password under this record; nullopt when
  // only the slow hash can tell.
  std::optional<bool> Check(std::int64_t session, std::string_view record, std::string_view secret);

  // Costs what a Check that finds an entry costs and matches nothing: the answer for a session
  // that does not exist takes as long as for one that does.
  void CheckNothing(std::string_view secret);

 private:
  struct Entry {
    std::string record;
    std::string mac;
  };

  std::string Mac(std::string_view secret) const;

  std::string key_;
  const std::size_t max_entries_;
  std::mutex mutex_;
  std::unordered_map<std::int64_t, Entry> entries_;
  std::deque<std::int64_t> order_;  // oldest first
};

}  // namespace kx::mediation_server
