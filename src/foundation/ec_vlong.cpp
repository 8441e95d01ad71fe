/*
 * Implements the count-aware unit storage: building from units, trimming, bit length and tripling,
 * each keeping the units past the count at zero.
 */
#include "foundation/ec_vlong.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace kx::foundation::ec {

VLong VLong::FromUnits(std::span<const std::uint16_t> units) {
  if (units.size() > kCapacity) throw std::length_error("VLong: too many units");
  VLong v;
  std::copy(units.begin(), units.end(), v.units_.begin());
  v.count_ = units.size();
  return v;
}

bool VLong::IsZero() const {
  // Checks every slot, not just the counted ones; the slots past the count are zero anyway.
  return std::all_of(units_.begin(), units_.end(), [](std::uint16_t u) { return u == 0; });
}

std::size_t VLong::BitLength() const {
  const VLong trimmed = Normalised();
  if (trimmed.count_ == 0) return 0;
  const std::uint16_t top = trimmed.units_[trimmed.count_ - 1];
  // For example, two units with top unit 0x0005 give 16 + 3 = 19 bits.
  return 16 * (trimmed.count_ - 1) + static_cast<std::size_t>(std::bit_width(top));
}

VLong VLong::Normalised() const {
  VLong v = *this;
  while (v.count_ > 0 && v.units_[v.count_ - 1] == 0) --v.count_;
  return v;
}

VLong VLong::TimesThree() const {
  VLong v = *this;
  std::uint32_t carry = 0;
  for (std::size_t i = 0; i < count_; ++i) {
    // The sum is at most 3 * 0xFFFF + 2 = 196607, so carry is 0, 1 or 2.
    const std::uint32_t t = 3u * units_[i] + carry;
    v.units_[i] = static_cast<std::uint16_t>(t & 0xFFFF);
    carry = t >> 16;
  }
  if (carry != 0) {
    if (count_ == kCapacity) throw std::length_error("VLong: product too long");
    v.units_[v.count_++] = static_cast<std::uint16_t>(carry);
  }
  return v;
}

}  // namespace kx::foundation::ec
