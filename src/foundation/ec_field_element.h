#pragma once
// An element of the large field GF(2^255) of the elliptic-curve kit, built as
// GF(2^15)[q] / (q^17 + q^3 + 1): seventeen coefficients c_0..c_16 of q^0..q^16, each an element
// of GF(2^15) (ec_gf15.h) held in the low 15 bits of a 16-bit word.
//
// A plain value type. Methods may run on any thread; they read only the shared, immutable
// GF(2^15) tables.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kx::foundation::ec {

class FieldElement {
 public:
  static constexpr std::size_t kDegree = 17;
  using Words = std::array<std::uint16_t, kDegree>;

  // Zero.
  FieldElement() = default;

  // c_0 first; only the low 15 bits of each word are used.
  explicit FieldElement(const Words& coefficients);

  // The element whose c_0 is the given GF(2^15) element.
  static FieldElement Constant(std::uint16_t c0);

  const Words& Coefficients() const { return c_; }
  bool IsZero() const;

  // Addition (and subtraction): coefficient-wise xor.
  FieldElement operator+(const FieldElement& other) const;
  FieldElement operator*(const FieldElement& other) const;
  FieldElement Square() const;

  // The multiplicative inverse (extended Euclid over GF(2^15)[q]); zero for zero, so that no
  // input is undefined. Callers divide only by elements they know to be non-zero.
  FieldElement Inverse() const;

  // The absolute trace Tr(e) = e + e^2 + e^4 + ... + e^(2^254), 0 or 1. For this basis it is
  // bit 0 of c_0.
  unsigned Trace() const { return c_[0] & 1u; }

  // H(e) = sum of e^(4^i) for i = 0..127. When Tr(e) = 0, z = H(e) solves z^2 + z = e (and so
  // does z + 1).
  FieldElement HalfTrace() const;

  friend bool operator==(const FieldElement&, const FieldElement&) = default;

 private:
  Words c_{};
};

}  // namespace kx::foundation::ec
