/*
 * Implements the feedback mode over Crypto++'s Blowfish. The constructor keys one encryption
 * object and one decryption object and derives the initial feedback. Encipher and Decipher run the
 * whole-block step and pass any tail shorter than a block to CipherFinalPart. The feedback lives
 * in the caller's State: it is loaded into a 64-bit word at the start of each call and stored back
 * at the end, so the object itself never changes after construction.
 */
#include "foundation/blowfish_feedback.h"

#include <cryptopp/blowfish.h>

#include <cstring>
#include <stdexcept>

namespace kx::foundation {
namespace {

// The mode only xors whole blocks, so the blocks are handled as native 64-bit words; byte
// order does not matter for xor. Blowfish itself reads its big-endian words inside Crypto++.
std::uint64_t Load(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

void Store(std::uint8_t* p, std::uint64_t word) { std::memcpy(p, &word, sizeof word); }

}  // namespace

struct BlowfishFeedback::Ciphers {
  CryptoPP::Blowfish::Encryption encryption;
  CryptoPP::Blowfish::Decryption decryption;
};

BlowfishFeedback::BlowfishFeedback(std::span<const std::uint8_t> key) {
  if (key.size() < kMinKeySize || key.size() > kMaxKeySize) {
    throw std::invalid_argument("Blowfish key must hold 4 to 56 bytes");
  }
  auto ciphers = std::make_unique<Ciphers>();
  ciphers->encryption.SetKey(key.data(), key.size());
  ciphers->decryption.SetKey(key.data(), key.size());
  // ciphers_ must be set before the next line, because EncipherBlock works through it.
  ciphers_ = std::move(ciphers);
  initial_.feedback = EncipherBlock(Block{});
}

BlowfishFeedback::~BlowfishFeedback() = default;

BlowfishFeedback::Block BlowfishFeedback::EncipherBlock(const Block& plain) const {
  Block out;
  ciphers_->encryption.ProcessAndXorBlock(plain.data(), nullptr, out.data());
  return out;
}

BlowfishFeedback::State BlowfishFeedback::InitialState() const { return initial_; }

void BlowfishFeedback::Encipher(State& state, std::span<std::uint8_t> bytes) const {
  const auto& encryption = ciphers_->encryption;
  std::uint64_t feedback = Load(state.feedback.data());
  std::uint8_t* p = bytes.data();
  const std::size_t fullBlocks = bytes.size() / kBlockSize;
  for (std::size_t i = 0; i < fullBlocks; ++i, p += kBlockSize) {
    Store(p, Load(p) ^ feedback);
    encryption.ProcessAndXorBlock(p, nullptr, p);
    feedback ^= Load(p);
  }
  CipherFinalPart(feedback, bytes.subspan(fullBlocks * kBlockSize));
  Store(state.feedback.data(), feedback);
}

void BlowfishFeedback::Decipher(State& state, std::span<std::uint8_t> bytes) const {
  const auto& decryption = ciphers_->decryption;
  std::uint64_t feedback = Load(state.feedback.data());
  std::uint8_t* p = bytes.data();
  const std::size_t fullBlocks = bytes.size() / kBlockSize;
  for (std::size_t i = 0; i < fullBlocks; ++i, p += kBlockSize) {
    // Saved before the in-place decipherment overwrites the block, because F advances by the
    // cipher text, not the plain text.
    const std::uint64_t cipherWord = Load(p);
    decryption.ProcessAndXorBlock(p, nullptr, p);
    Store(p, Load(p) ^ feedback);
    feedback ^= cipherWord;
  }
  CipherFinalPart(feedback, bytes.subspan(fullBlocks * kBlockSize));
  Store(state.feedback.data(), feedback);
}

void BlowfishFeedback::CipherFinalPart(std::uint64_t& feedback,
                                       std::span<std::uint8_t> part) const {
  if (part.empty()) return;
  std::uint8_t pad[kBlockSize];
  Store(pad, feedback);
  // The final part uses encipherment in both directions, so Decipher reaches the same pad B = E(F)
  // as Encipher. For example, 3 leftover bytes are xored with the first 3 bytes of B.
  ciphers_->encryption.ProcessAndXorBlock(pad, nullptr, pad);
  for (std::size_t i = 0; i < part.size(); ++i) part[i] ^= pad[i];
  feedback ^= Load(pad);
}

}  // namespace kx::foundation
