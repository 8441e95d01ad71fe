#include "mediation/rpc/rpc_crypto.h"

#include <span>

#include "foundation/ec_crypt.h"

namespace kx::mediation {

std::string RpcCrypto::RandomText() {
  return foundation::EcRandomText([this](std::span<std::uint8_t> bytes) { random_.Fill(bytes); });
}

std::optional<std::string> RpcCrypto::Encrypt(std::string_view public_key,
                                               std::string_view plain) {
  return foundation::EcEncrypt(public_key, plain,
                               [this](std::span<std::uint8_t> bytes) { random_.Fill(bytes); });
}

std::string RpcCrypto::Decrypt(std::string_view private_key, std::string_view cipher) {
  return foundation::EcDecrypt(private_key, cipher);
}

}  // namespace kx::mediation
