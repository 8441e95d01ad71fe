/*
 * Draws three key pairs from one random source and splits each pair between the two halves, so
 * each side keeps the private keys that the other side's public keys pair with.
 */
#include "rpc_server/key_set.h"

#include <span>

#include "foundation/ec_crypt.h"

namespace kx::rpc_server {

KeySet GenerateKeySet(std::int32_t key_number, platform::SecureRandom& random) {
  const auto fill = [&random](std::span<std::uint8_t> bytes) { random.Fill(bytes); };
  const auto service = foundation::EcGenerateKeyPair(fill);
  const auto cc = foundation::EcGenerateKeyPair(fill);
  const auto as = foundation::EcGenerateKeyPair(fill);
  return {ServerKeys{key_number, service.privateKey, cc.publicKey, as.publicKey},
          mediation::RpcClientKeys{key_number, service.publicKey, cc.privateKey, as.privateKey}};
}

}  // namespace kx::rpc_server
