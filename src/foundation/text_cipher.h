#pragma once
// The text cipher: Blowfish in the feedback mode of blowfish_feedback.h, keyed with the
// RIPEMD-256 digest of a key text. It enciphers settings values, "kx64" texts and the secrets
// of the RPC sign-in.
//
// Every Encipher or Decipher call starts from the initial feedback, so calls are independent
// and the output always has the input's length (a 3-byte input gives 3 bytes).
//
// A TextCipher is cheap to copy (it shares the keyed cipher from KeyedCipherCache::Shared())
// and its methods may run on any thread.

#include <memory>
#include <string>
#include <string_view>

#include "foundation/blowfish_feedback.h"

namespace kx::foundation {

class TextCipher {
 public:
  // keyText is UTF-8; its Windows-1252 bytes are hashed into the key.
  explicit TextCipher(std::string_view keyText);

  // For a key text used once (the secrets of public-key messages): keyed afresh, so it does
  // not push the lasting keys out of the shared cache.
  static TextCipher ForOneUse(std::string_view keyText);

  // Enciphers or deciphers a byte string (one char per byte). Texts are converted to their
  // Windows-1252 bytes by the caller before enciphering and back after deciphering.
  std::string Encipher(std::string_view bytes) const;
  std::string Decipher(std::string_view bytes) const;

 private:
  explicit TextCipher(std::shared_ptr<const BlowfishFeedback> cipher) : cipher_(std::move(cipher)) {}

  std::shared_ptr<const BlowfishFeedback> cipher_;
};

}  // namespace kx::foundation
