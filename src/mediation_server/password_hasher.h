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
// database's transactions. Thread-safe when the SecureRandom is.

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
                          std::uint32_t iterations = kDefaultIterations);

  // A new record for the secret's bytes, with a fresh salt.
  std::string Hash(std::string_view secret) const;

  // True when the record was made from the same bytes. A malformed record never matches. The
  // comparison takes the same time wherever the hashes differ.
  bool Verify(std::string_view secret, std::string_view record) const;

 private:
  platform::SecureRandom& random_;
  const std::uint32_t iterations_;
};

}  // namespace kx::mediation_server
