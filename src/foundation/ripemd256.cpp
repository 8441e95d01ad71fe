/*
 * Computes RIPEMD-256 through Crypto++ into the fixed 32-byte array; the static_assert ties the
 * array size to the library's digest size.
 */
#include "foundation/ripemd256.h"

#include <cryptopp/ripemd.h>

namespace kx::foundation {

Ripemd256Digest Ripemd256(std::string_view bytes) {
  static_assert(CryptoPP::RIPEMD256::DIGESTSIZE == std::tuple_size_v<Ripemd256Digest>);
  Ripemd256Digest digest;
  CryptoPP::RIPEMD256().CalculateDigest(
      digest.data(), reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size());
  return digest;
}

}  // namespace kx::foundation
