#pragma once
// Blowfish (16 rounds, the published tables, each block read as two big-endian 32-bit words)
// in the feedback mode that the text cipher and the session cipher share.
//
// The mode, with feedback block F:
//   - F starts as the encipherment of an all-zero block (InitialState()).
//   - A full block P enciphers to C = E(P xor F); deciphering gives P = D(C) xor F. Either
//     way F then becomes C xor F.
//   - A final part of k < 8 bytes is xored with the first k bytes of B = E(F), in both
//     directions, so the length never changes and nothing is added; F then becomes B xor F.
// Enciphering and deciphering advance the same state, so a caller that keeps one State across
// calls gets one continuous stream: pieces whose lengths are multiples of 8 (the last piece
// any length) give the same bytes as one call over the whole.
//
// A BlowfishFeedback holds only the keyed cipher and is immutable after construction: its
// const methods may run on any number of threads at once, each with its own State.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace kx::foundation {

class BlowfishFeedback {
 public:
  static constexpr std::size_t kBlockSize = 8;
  static constexpr std::size_t kMinKeySize = 4;
  static constexpr std::size_t kMaxKeySize = 56;
  using Block = std::array<std::uint8_t, kBlockSize>;

  // The chaining state of the mode: the feedback block. A plain value, so a caller can save
  // it and restore it later.
  struct State {
    Block feedback{};
    friend bool operator==(const State&, const State&) = default;
  };

  // Keys Blowfish with key.size() bytes, kMinKeySize to kMaxKeySize (the keyed ciphers use
  // 32-byte digests). Throws std::invalid_argument for any other length.
  explicit BlowfishFeedback(std::span<const std::uint8_t> key);
  ~BlowfishFeedback();
  BlowfishFeedback(const BlowfishFeedback&) = delete;
  BlowfishFeedback& operator=(const BlowfishFeedback&) = delete;

  // One raw Blowfish encipherment of a block.
  Block EncipherBlock(const Block& plain) const;

  // The state every fresh stream starts from: F = E(zero block).
  State InitialState() const;

  // Enciphers or deciphers bytes in place, advancing state as described above.
  void Encipher(State& state, std::span<std::uint8_t> bytes) const;
  void Decipher(State& state, std::span<std::uint8_t> bytes) const;

 private:
  struct Ciphers;

  void CipherFinalPart(std::uint64_t& feedback, std::span<std::uint8_t> part) const;

  std::unique_ptr<const Ciphers> ciphers_;
  State initial_;
};

}  // namespace kx::foundation
