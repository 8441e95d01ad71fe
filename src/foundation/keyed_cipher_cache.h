#pragma once
// Keyed ciphers by key text. Keying Blowfish costs as much as enciphering about 4 KB, and the
// same few key texts (settings locations, the "kx64" key, RPC session keys, session keys) come
// back again and again, so keyed ciphers are kept and shared.
//
// The Blowfish key of a key text is the RIPEMD-256 digest of the key text's Windows-1252 bytes.
// Key texts are UTF-8 like every text inside the program; the cache converts them.
//
// Key texts can come from peers, so the cache holds at most `capacity` ciphers and drops the
// least recently used one when a new key text arrives while it is full. Entries are looked up
// by digest, so a long key text costs no memory beyond its digest. A dropped cipher lives on
// in every TextCipher or SessionCipher still holding it.
//
// All methods may be called from any thread; one mutex guards the entries. Keying happens
// outside the lock.

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

#include "foundation/blowfish_feedback.h"
#include "foundation/ripemd256.h"

namespace kx::foundation {

// A cipher keyed with the digest of keyText, made afresh and not kept anywhere.
std::shared_ptr<const BlowfishFeedback> KeyCipher(std::string_view keyText);

class KeyedCipherCache {
 public:
  static constexpr std::size_t kSharedCapacity = 64;

  // capacity must be at least 1; lookups scan the entries, so keep it small.
  explicit KeyedCipherCache(std::size_t capacity);

  // The process-wide cache (kSharedCapacity entries) behind TextCipher and SessionCipher.
  static KeyedCipherCache& Shared();

  // The cipher keyed with the digest of keyText, from the cache or newly keyed.
  std::shared_ptr<const BlowfishFeedback> CipherFor(std::string_view keyText);

  // Number of ciphers held now; never more than the capacity.
  std::size_t Size() const;

 private:
  using Entry = std::pair<Ripemd256Digest, std::shared_ptr<const BlowfishFeedback>>;

  // Moves the entry for digest to the front and returns its cipher; nullptr when absent.
  // The caller holds mutex_.
  std::shared_ptr<const BlowfishFeedback> TakeToFront(const Ripemd256Digest& digest);

  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::list<Entry> entries_;  // most recently used first
};

}  // namespace kx::foundation
