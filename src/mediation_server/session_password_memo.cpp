/*
 * Keeps per-session HMAC-SHA-256 values of confirmed passwords under a random per-instance key,
 * each tied to the password record it was made for. Remember stores or replaces an entry and
 * evicts in first-insertion order once the count exceeds max_entries. Check answers only when the
 * entry's record matches. CheckNothing does a Check's hashing and locking with a lookup that
 * cannot match. All three compute the HMAC before taking the mutex.
 */
#include "mediation_server/session_password_memo.h"

#include <crypto++/hmac.h>
#include <crypto++/misc.h>
#include <crypto++/sha.h>

#include <array>

namespace kx::mediation_server {

SessionPasswordMemo::SessionPasswordMemo(platform::SecureRandom& random, std::size_t max_entries)
    : max_entries_(max_entries) {
  // A fresh 32-byte key for each instance, held only in key_.
  std::array<std::uint8_t, 32> key{};
  random.Fill(key);
  key_.assign(key.begin(), key.end());
}

std::string SessionPasswordMemo::Mac(std::string_view secret) const {
  CryptoPP::HMAC<CryptoPP::SHA256> hmac(reinterpret_cast<const CryptoPP::byte*>(key_.data()),
                                        key_.size());
  std::string mac(CryptoPP::SHA256::DIGESTSIZE, '\0');
  hmac.CalculateDigest(reinterpret_cast<CryptoPP::byte*>(mac.data()),
                       reinterpret_cast<const CryptoPP::byte*>(secret.data()), secret.size());
  return mac;
}

void SessionPasswordMemo::Remember(std::int64_t session, std::string_view record,
                                   std::string_view secret) {
  std::string mac = Mac(secret);
  const std::lock_guard lock(mutex_);
  const bool known = entries_.count(session) != 0;
  entries_[session] = {std::string(record), std::move(mac)};
  // A replaced entry keeps its original place in order_, so remembering a session again does not
  // make it younger for eviction.
  if (known) return;
  order_.push_back(session);
  while (entries_.size() > max_entries_ && !order_.empty()) {
    entries_.erase(order_.front());
    order_.pop_front();
  }
}

std::optional<bool> SessionPasswordMemo::Check(std::int64_t session, std::string_view record,
                                               std::string_view secret) {
  const std::string mac = Mac(secret);
  const std::lock_guard lock(mutex_);
  const auto it = entries_.find(session);
  if (it == entries_.end() || it->second.record != record) return std::nullopt;
  // Compares the two 32-byte digests in constant time.
  return CryptoPP::VerifyBufsEqual(reinterpret_cast<const CryptoPP::byte*>(mac.data()),
                                   reinterpret_cast<const CryptoPP::byte*>(it->second.mac.data()),
                                   mac.size());
}

void SessionPasswordMemo::CheckNothing(std::string_view secret) {
  const std::string mac = Mac(secret);
  const std::lock_guard lock(mutex_);
  static_cast<void>(entries_.find(-1));
}

}  // namespace kx::mediation_server
