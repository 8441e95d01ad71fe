/*
 * Builds and checks PBKDF2-HMAC-SHA-256 password records. Hash draws a 16-byte salt from the
 * shared SecureRandom, derives 32 bytes and joins scheme, iteration count, salt and hash with '$',
 * both binary fields in MIME Base64. Verify splits such a record, checks every field, then derives
 * again with the record's own count and salt and compares in constant time. Both go through
 * Derive, which counts derivations, keeps the running count raised while the slow work runs and
 * refuses with Busy past the limit.
 */
#include "mediation_server/password_hasher.h"

#include <crypto++/misc.h>
#include <crypto++/pwdbased.h>
#include <crypto++/sha.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "foundation/int_text.h"
#include "foundation/mime_base64.h"
#include "mediation_server/refusals.h"

namespace kx::mediation_server {
namespace {

using foundation::MimeBase64Alphabet;

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

std::string DeriveBytes(std::string_view secret, std::string_view salt, std::uint32_t iterations) {
  std::string out(kHashBytes, '\0');
  CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
  kdf.DeriveKey(reinterpret_cast<CryptoPP::byte*>(out.data()), out.size(), 0,
                reinterpret_cast<const CryptoPP::byte*>(secret.data()), secret.size(),
                reinterpret_cast<const CryptoPP::byte*>(salt.data()), salt.size(), iterations, 0.0);
  return out;
}

// Cuts at each '$'; the last part runs to the end because substr clamps npos. It stops once it has
// five parts, so "a$b$c$d$e$f" gives a, b, c, d, e, and Verify's size check then fails without
// splitting the rest. An empty record gives one empty part.
std::vector<std::string_view> SplitRecord(std::string_view record) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t dollar = record.find('$', start);
    parts.push_back(record.substr(start, dollar - start));
    if (dollar == std::string_view::npos || parts.size() > 4) return parts;
    start = dollar + 1;
  }
}

}  // namespace

PasswordHasher::PasswordHasher(platform::SecureRandom& random, std::uint32_t iterations,
                               std::size_t max_concurrent)
    : random_(random), iterations_(iterations), max_concurrent_(max_concurrent) {
  if (iterations < 1 || iterations > kMaxIterations) {
    throw std::invalid_argument("password hasher: iteration count out of range");
  }
}

std::string PasswordHasher::Derive(std::string_view secret, std::string_view salt,
                                   std::uint32_t iterations) const {
  // The increment comes first and is undone on refusal, so each concurrent caller sees its own
  // count: with a limit of 2 and two running, the third sees 3 and is refused. A limit of 0 lets
  // every call through.
  if (++running_ > max_concurrent_ && max_concurrent_ != 0) {
    --running_;
    throw refusal::Busy();
  }
  ++derivations_;
  // Done lowers running_ on every way out, including an exception thrown by the derivation.
  struct Done {
    std::atomic<std::size_t>& running;
    ~Done() { --running; }
  } done{running_};
  return DeriveBytes(secret, salt, iterations);
}

std::string PasswordHasher::Hash(std::string_view secret) const {
  std::array<std::uint8_t, kSaltBytes> salt_bytes{};
  random_.Fill(salt_bytes);
  const std::string salt(salt_bytes.begin(), salt_bytes.end());
  // Salt and hash use the MIME alphabet, the one Verify decodes with.
  return std::string(kScheme) + "$" + foundation::IntToStr(iterations_) + "$" +
         foundation::MimeBase64Encode(salt, MimeBase64Alphabet::kMime) + "$" +
         foundation::MimeBase64Encode(Derive(secret, salt, iterations_), MimeBase64Alphabet::kMime);
}

bool PasswordHasher::Verify(std::string_view secret, std::string_view record) const {
  const auto parts = SplitRecord(record);
  // Anything but four parts under the pbkdf2-sha256 scheme is a non-match, not an error.
  if (parts.size() != 4 || parts[0] != kScheme) return false;
  const auto iterations = foundation::TryStrToInt(parts[1]);
  const auto salt = foundation::MimeBase64Decode(parts[2], MimeBase64Alphabet::kMime);
  const auto expected = foundation::MimeBase64Decode(parts[3], MimeBase64Alphabet::kMime);
  // The iteration bound keeps a stored record from asking for unbounded work. An empty salt, or a
  // hash that is not 32 bytes long, also never matches.
  if (!iterations || *iterations < 1 || static_cast<std::uint32_t>(*iterations) > kMaxIterations ||
      !salt || salt->empty() || !expected || expected->size() != kHashBytes) {
    return false;
  }
  // Derive can throw Busy here, so Verify may throw instead of returning false.
  const std::string actual = Derive(secret, *salt, static_cast<std::uint32_t>(*iterations));
  return CryptoPP::VerifyBufsEqual(reinterpret_cast<const CryptoPP::byte*>(actual.data()),
                                   reinterpret_cast<const CryptoPP::byte*>(expected->data()),
                                   kHashBytes);
}

}  // namespace kx::mediation_server
