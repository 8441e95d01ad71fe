#pragma once
// Stored credentials: a salted slow hash of the secret a client proves it knows (a
// consultant's password digest, a session password), so that a copy of the database does not
// give the secrets away.
//
// Record form: "pbkdf2-sha256$<iterations>$<salt>$<hash>", PBKDF2 with HMAC-SHA-256, a 16-byte
// random salt and a 32-byte hash, both in MIME Base64. The iteration count travels in the
// record, so raising it later leaves older records readable.
//
// Hashing takes about a tenth of a second with the default count: call it outside the
// database's transactions. At most max_concurrent derivations run at once (0: no limit); one
// more is refused at once with the service's "try later" refusal, so that slow hashes never
// occupy all the threads that serve other requests. Thread-safe when the SecureRandom is.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/secure_random.h"

namespace kx::mediation_server {

class PasswordHasher {
 public:
  static constexpr std::uint32_t kDefaultIterations = 600000;
  // Records that ask for more are refused rather than computed.
  static constexpr std::uint32_t kMaxIterations = 10000000;

  // random must outlive the hasher; tests pass a small iteration count.
  explicit PasswordHasher(platform::SecureRandom& random,
                          std::uint32_t iterations = kDefaultIterations,
                          std::size_t max_concurrent = 0);

  // A new record for the secret's bytes, with a fresh salt.
  std::string Hash(std::string_view secret) const;

  // True when the record was made from the same bytes. A malformed record never matches. The
  // comparison takes the same time wherever the hashes differ.
  bool Verify(std::string_view secret, std::string_view record) const;

  // Slow derivations begun so far, and those running now.
  std::uint64_t Derivations() const { return derivations_; }
  std::size_t Running() const { return running_; }

 private:
  std::string Derive(std::string_view secret, std::string_view salt,
                     std::uint32_t iterations) const;

  platform::SecureRandom& random_;
  const std::uint32_t iterations_;
  const std::size_t max_concurrent_;
  mutable std::atomic<std::uint64_t> derivations_{0};
  mutable std::atomic<std::size_t> running_{0};
};

}  // namespace kx::mediation_server
