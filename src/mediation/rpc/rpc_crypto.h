#pragma once
// The public-key and random pieces of the RPC sign-in, shared by the client runtime and the
// mediation service: random texts, enciphering a text for a public key, deciphering it with
// the private key, and the random number of each call record.
//
// Randomness always comes from the SecureRandom given (getrandom in the programs). Every
// EcEncrypt draws a fresh secret. A public key is checked for the curve's group once, the
// first time it is used, not on every call: the keys are the deployment's few fixed ones.
// Safe to use from several threads when the SecureRandom is.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/secure_random.h"

namespace kx::mediation {

class RpcCrypto {
 public:
  // random must outlive this object.
  explicit RpcCrypto(platform::SecureRandom& random) : random_(random) {}

  // A random number of the curve kit in its text form, cut to 24 digits.
  std::string RandomText();

  // The text form "m_HEX" of plain (bytes) enciphered for the public key; nothing when the
  // public key text is not a usable key.
  std::optional<std::string> Encrypt(std::string_view public_key, std::string_view plain);

  // The plain bytes, or "" when anything about the cipher text or the key is wrong.
  static std::string Decrypt(std::string_view private_key, std::string_view cipher);

  // 0 .. 2^31 - 2, for call records.
  std::int32_t RecordRandom() { return static_cast<std::int32_t>(random_.Below(0x7FFFFFFF)); }

  // Group checks of public keys made so far.
  std::size_t KeyChecks() const;

 private:
  static constexpr std::size_t kMaxCheckedKeys = 16;

  bool Usable(std::string_view public_key);

  platform::SecureRandom& random_;
  mutable std::mutex mutex_;
  std::unordered_set<std::string> checked_keys_;  // passed the group check
  std::size_t key_checks_ = 0;
};

}  // namespace kx::mediation
