/*
 * Each TextCipher holds one keyed feedback cipher and runs every call on a copy of its input, with
 * a state local to that call, so the held cipher is only read and calls do not affect each other.
 */
#include "foundation/text_cipher.h"

#include <cstdint>
#include <span>

#include "foundation/keyed_cipher_cache.h"

namespace kx::foundation {
namespace {

// Views the string's chars as bytes so the cipher can work on the copy in place; the span stays
// valid only while the string is not resized.
std::span<std::uint8_t> Bytes(std::string& s) {
  return {reinterpret_cast<std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

TextCipher::TextCipher(std::string_view keyText)
    : cipher_(KeyedCipherCache::Shared().CipherFor(keyText)) {}

// Uses KeyCipher instead of the shared cache, so this key is not kept among the cached ones.
TextCipher TextCipher::ForOneUse(std::string_view keyText) { return TextCipher(KeyCipher(keyText)); }

std::string TextCipher::Encipher(std::string_view bytes) const {
  std::string out(bytes);
  auto state = cipher_->InitialState();
  cipher_->Encipher(state, Bytes(out));
  return out;
}

std::string TextCipher::Decipher(std::string_view bytes) const {
  std::string out(bytes);
  auto state = cipher_->InitialState();
  cipher_->Decipher(state, Bytes(out));
  return out;
}

}  // namespace kx::foundation
