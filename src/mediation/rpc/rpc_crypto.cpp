/*
 * Thin layer over the EC kit. Every random draw goes to the given SecureRandom. Encrypt accepts a
 * public key only once it has passed the group check, and passing keys are cached in a small set.
 */
#include "mediation/rpc/rpc_crypto.h"

#include <span>

#include "foundation/ec_crypt.h"

namespace kx::mediation {

std::string RpcCrypto::RandomText() {
  return foundation::EcRandomText([this](std::span<std::uint8_t> bytes) { random_.Fill(bytes); });
}

std::optional<std::string> RpcCrypto::Encrypt(std::string_view public_key, std::string_view plain) {
  if (!Usable(public_key)) return std::nullopt;
  return foundation::EcEncryptToCheckedKey(
      public_key, plain, [this](std::span<std::uint8_t> bytes) { random_.Fill(bytes); });
}

bool RpcCrypto::Usable(std::string_view public_key) {
  {
    const std::lock_guard lock(mutex_);
    if (checked_keys_.contains(std::string(public_key))) return true;
    // key_checks_ counts every check started on a cache miss, including checks that fail or repeat
    // a key another thread is already checking.
    ++key_checks_;
  }
  // Outside the lock: the check is the slow part, and checking a key twice does no harm.
  if (!foundation::EcIsPublicKey(public_key)) return false;
  const std::lock_guard lock(mutex_);
  // Once the cache holds 16 keys it is emptied entirely, so any keys after that are checked anew.
  if (checked_keys_.size() >= kMaxCheckedKeys) checked_keys_.clear();
  checked_keys_.emplace(public_key);
  return true;
}

std::size_t RpcCrypto::KeyChecks() const {
  const std::lock_guard lock(mutex_);
  return key_checks_;
}

std::string RpcCrypto::Decrypt(std::string_view private_key, std::string_view cipher) {
  return foundation::EcDecrypt(private_key, cipher);
}

}  // namespace kx::mediation
