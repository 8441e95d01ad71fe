#pragma once
// The session cipher: the text cipher's mode and key derivation (see text_cipher.h), but one
// chaining state that lasts for the whole session. Encipher and Decipher advance the same
// state in the order the calls happen, so both programs stay in step only while the exchange
// of cycles strictly alternates.
//
// Because the state only moves forward, a cycle that turns out to be garbage would leave it
// out of step. The caller therefore saves the state before deciphering a received cycle and
// restores it when the cycle is refused (session::connection::OpenCycle does this):
//
//   auto saved = cipher.SaveState();
//   cipher.Decipher(cycle);
//   if (SplitCycle(cycle, records) != CycleStatus::kFine) cipher.RestoreState(saved);
//
// Pieces whose lengths are multiples of 8 (the last piece any length) give the same bytes as
// one call over their concatenation; a shorter piece in the middle does not.
//
// One SessionCipher belongs to one session and one thread; it is not synchronised.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "foundation/blowfish_feedback.h"

namespace kx::foundation {

class SessionCipher {
 public:
  using State = BlowfishFeedback::State;

  // keyText is the session key text (UTF-8); the state starts at the initial feedback.
  explicit SessionCipher(std::string_view keyText);

  // Enciphers or deciphers bytes in place and advances the state.
  void Encipher(std::span<std::uint8_t> bytes);
  void Decipher(std::span<std::uint8_t> bytes);

  State SaveState() const;
  void RestoreState(const State& state);

 private:
  std::shared_ptr<const BlowfishFeedback> cipher_;
  State state_;
};

}  // namespace kx::foundation
