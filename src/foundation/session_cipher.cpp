/*
 * Pairs a keyed cipher taken from the shared cache with one chaining state owned by this object;
 * both directions advance that same state, which SaveState and RestoreState copy out and back.
 */
#include "foundation/session_cipher.h"

#include "foundation/keyed_cipher_cache.h"

namespace kx::foundation {

// cipher_ is declared before state_, so it is already set when InitialState is called to seed the
// state.
SessionCipher::SessionCipher(std::string_view keyText)
    : cipher_(KeyedCipherCache::Shared().CipherFor(keyText)), state_(cipher_->InitialState()) {}

void SessionCipher::Encipher(std::span<std::uint8_t> bytes) { cipher_->Encipher(state_, bytes); }

void SessionCipher::Decipher(std::span<std::uint8_t> bytes) { cipher_->Decipher(state_, bytes); }

SessionCipher::State SessionCipher::SaveState() const { return state_; }

void SessionCipher::RestoreState(const State& state) { state_ = state; }

}  // namespace kx::foundation
