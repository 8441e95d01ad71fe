#pragma once
// The elliptic-curve kit's long unsigned integer: up to kCapacity 16-bit units, least
// significant first, with a stored unit count.
//
// The stored count is part of the value's representation and is kept as given: a number read
// from text has as many units as its text holds, even when the top ones are zero. Arithmetic
// on points depends on it for scalars (see CurvePoint::Multiply), so it is never trimmed behind
// the caller's back; Normalised() trims explicitly. Units beyond the count are always zero.
//
// A plain value type; no shared state.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kx::foundation::ec {

class VLong {
 public:
  // 17 units hold every number of the kit; one more holds three times such a number.
  static constexpr std::size_t kCapacity = 18;

  // Zero with count 0.
  VLong() = default;

  // The units as given, count = units.size(). Throws std::length_error beyond kCapacity.
  static VLong FromUnits(std::span<const std::uint16_t> units);

  std::size_t Count() const { return count_; }
  std::span<const std::uint16_t> Units() const { return {units_.data(), count_}; }

  // Unit i, 0 for i at or beyond the count.
  std::uint16_t Unit(std::size_t i) const { return i < count_ ? units_[i] : 0; }

  // Bit i of the value (0 beyond the units).
  unsigned Bit(std::size_t i) const { return (Unit(i / 16) >> (i % 16)) & 1u; }

  bool IsZero() const;

  // The number of bits of the value, ignoring zero top units; 0 for zero.
  std::size_t BitLength() const;

  // The same value with zero top units dropped from the count.
  VLong Normalised() const;

  // 3 times the value. The count stays the same unless the top unit carries into a new one.
  // Throws std::length_error when that new unit would exceed kCapacity.
  VLong TimesThree() const;

  // Compares the representation: count and units.
  friend bool operator==(const VLong&, const VLong&) = default;

 private:
  std::array<std::uint16_t, kCapacity> units_{};
  std::size_t count_ = 0;
};

}  // namespace kx::foundation::ec
