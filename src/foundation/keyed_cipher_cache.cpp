/*
 * Keys Blowfish ciphers with the RIPEMD-256 digest of a key text's Windows-1252 bytes, either made
 * afresh through KeyCipher or kept in a bounded cache whose list holds the most recently used
 * entry first. CipherFor looks the digest up under the mutex, keys a cipher with the lock
 * released, then looks again before inserting, so two threads keying the same text both get the
 * first cipher stored.
 */
#include "foundation/keyed_cipher_cache.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/win1252.h"

namespace kx::foundation {

std::shared_ptr<const BlowfishFeedback> KeyCipher(std::string_view keyText) {
  return std::make_shared<const BlowfishFeedback>(Ripemd256(Utf8ToWin1252(keyText)));
}

KeyedCipherCache::KeyedCipherCache(std::size_t capacity) : capacity_(capacity) {
  if (capacity_ == 0) throw std::invalid_argument("KeyedCipherCache needs room for one cipher");
}

KeyedCipherCache& KeyedCipherCache::Shared() {
  static KeyedCipherCache cache(kSharedCapacity);
  return cache;
}

std::shared_ptr<const BlowfishFeedback> KeyedCipherCache::CipherFor(std::string_view keyText) {
  const Ripemd256Digest digest = Ripemd256(Utf8ToWin1252(keyText));
  {
    std::lock_guard lock(mutex_);
    if (auto cipher = TakeToFront(digest)) return cipher;
  }
  auto keyed = std::make_shared<const BlowfishFeedback>(digest);
  std::lock_guard lock(mutex_);
  // Another thread may have keyed the same text meanwhile; keep one cipher per digest.
  if (auto cipher = TakeToFront(digest)) return cipher;
  // When full, the back entry is the least recently used: with capacity 2 holding [B, A], keying C
  // drops A and leaves [C, B].
  if (entries_.size() == capacity_) entries_.pop_back();
  entries_.emplace_front(digest, keyed);
  return keyed;
}

std::size_t KeyedCipherCache::Size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

std::shared_ptr<const BlowfishFeedback> KeyedCipherCache::TakeToFront(
    const Ripemd256Digest& digest) {
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& entry) { return entry.first == digest; });
  if (found == entries_.end()) return nullptr;
  // splice relinks the node without copying it, so found still refers to the moved entry and can
  // be read afterwards.
  entries_.splice(entries_.begin(), entries_, found);
  return found->second;
}

}  // namespace kx::foundation
