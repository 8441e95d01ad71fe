#pragma once
// The small field GF(2^15) under which the elliptic-curve kit's large field is built.
//
// An element is a 15-bit integer whose bit j is the coefficient of t^j; products are reduced by
// t^15 + t + 1. That polynomial is primitive, so t (0x0002) generates the 32767 non-zero
// elements and products go through log/antilog tables.
//
// The tables are built once, on first use, by a thread-safe static initialisation; afterwards
// the object is immutable and every method may run on any number of threads at once.

#include <array>
#include <cstdint>

namespace kx::foundation::ec {

class Gf15 {
 public:
  static constexpr std::uint16_t kMask = 0x7FFF;
  // The number of non-zero elements, the order of the generator t.
  static constexpr unsigned kGroupOrder = 32767;
  // t^15 + t + 1 written as a bit pattern: the reduction applied when a shift sets bit 15.
  static constexpr std::uint16_t kModulus = 0x8003;

  // The tables, built on first use.
  static const Gf15& Tables();

  // Log of a non-zero element, 0..32766. Log(0) is the marker kGroupOrder.
  std::uint16_t Log(std::uint16_t a) const { return log_[a & kMask]; }

  // t^i for 0 <= i < 2 * kGroupOrder, so the sum of two logs needs no reduction.
  std::uint16_t Exp(unsigned i) const { return exp_[i]; }

  std::uint16_t Multiply(std::uint16_t a, std::uint16_t b) const {
    if (a == 0 || b == 0) return 0;
    return exp_[log_[a & kMask] + log_[b & kMask]];
  }

  std::uint16_t Square(std::uint16_t a) const { return Multiply(a, a); }

  // The inverse of a non-zero element; 0 for 0, so that no input is undefined.
  std::uint16_t Inverse(std::uint16_t a) const {
    if (a == 0) return 0;
    return exp_[kGroupOrder - log_[a & kMask]];
  }

 private:
  Gf15();

  std::array<std::uint16_t, 2 * kGroupOrder> exp_;
  std::array<std::uint16_t, kGroupOrder + 1> log_;
};

}  // namespace kx::foundation::ec
