#include "foundation/ec_curve_point.h"

#include <array>

namespace kx::foundation::ec {
namespace {

constexpr std::size_t kK = FieldElement::kDegree;
constexpr std::size_t kCoefficientBits = 15;
// Packed points are below 2^256: one y-bit and 255 bits of x.
constexpr std::size_t kPackedBits = 256;
constexpr std::size_t kPackedUnits = kPackedBits / 16;
// sqrt(b) in GF(2^15): 0x0C19^2 = 0x00A1. The y of the point of order 2.
constexpr std::uint16_t kSqrtB = 0x0C19;

// The integer with bit0 in bit 0 and the coefficient bits of e (c_0's bit 0 first) from bit
// `offset` on, normalised.
VLong IntegerFromField(const FieldElement& e, std::size_t offset, unsigned bit0) {
  std::array<std::uint16_t, kPackedUnits> units{};
  units[0] = static_cast<std::uint16_t>(bit0);
  for (std::size_t i = 0; i < kK; ++i) {
    for (std::size_t j = 0; j < kCoefficientBits; ++j) {
      if (((e.Coefficients()[i] >> j) & 1u) == 0) continue;
      const std::size_t bit = offset + kCoefficientBits * i + j;
      units[bit / 16] = static_cast<std::uint16_t>(units[bit / 16] | (1u << (bit % 16)));
    }
  }
  return VLong::FromUnits(units).Normalised();
}

// The field element whose coefficient bits are the integer's bits from `offset` on.
FieldElement FieldFromInteger(const VLong& v, std::size_t offset) {
  FieldElement::Words c{};
  for (std::size_t i = 0; i < kK; ++i) {
    for (std::size_t j = 0; j < kCoefficientBits; ++j) {
      const unsigned bit = v.Bit(offset + kCoefficientBits * i + j);
      c[i] = static_cast<std::uint16_t>(c[i] | (bit << j));
    }
  }
  return FieldElement(c);
}

}  // namespace

const CurvePoint& CurvePoint::Base() {
  static const CurvePoint g(
      FieldElement({0x38cc, 0x052f, 0x2510, 0x45aa, 0x1b89, 0x4468, 0x4882, 0x0d67, 0x4feb, 0x55ce,
                    0x0025, 0x4cb7, 0x0cc2, 0x59dc, 0x289e, 0x65e3, 0x56fd}),
      FieldElement({0x31a7, 0x65f2, 0x18c4, 0x3412, 0x7388, 0x54c1, 0x539b, 0x4a02, 0x4d07, 0x12d6,
                    0x7911, 0x3b5e, 0x4f0e, 0x216f, 0x2bf2, 0x1974, 0x20da}));
  return g;
}

const VLong& CurvePoint::BaseOrder() {
  static constexpr std::uint16_t kUnits[] = {0xcd31, 0x42bb, 0x2584, 0x5e0d, 0x2d8b, 0x4bf7,
                                             0x840e, 0x0547, 0xbec3, 0xed9b, 0x691c, 0x2314,
                                             0x81b8, 0xd850, 0x026d, 0x0001};
  static const VLong n = VLong::FromUnits(kUnits);
  return n;
}

CurvePoint CurvePoint::operator-() const { return CurvePoint(x_, x_ + y_); }

CurvePoint CurvePoint::operator+(const CurvePoint& other) const {
  if (IsInfinity()) return other;
  if (other.IsInfinity()) return *this;
  if (x_ == other.x_) return y_ == other.y_ ? Doubled() : CurvePoint();
  const FieldElement l = (y_ + other.y_) * (x_ + other.x_).Inverse();
  const FieldElement x3 = l.Square() + l + x_ + other.x_;
  const FieldElement y3 = l * (x_ + x3) + x3 + y_;
  return CurvePoint(x3, y3);
}

CurvePoint CurvePoint::Doubled() const {
  // O and the point of order 2 (x = 0) both double to O.
  if (x_.IsZero()) return CurvePoint();
  const FieldElement l = x_ + y_ * x_.Inverse();
  const FieldElement x3 = l.Square() + l;
  const FieldElement y3 = x_.Square() + l * x3 + x3;
  return CurvePoint(x3, y3);
}

CurvePoint CurvePoint::Multiply(const VLong& k) const {
  const VLong h = k.TimesThree();
  std::size_t last;  // the highest bit position visited
  if (h.Count() > 0 && h.Unit(h.Count() - 1) == 0) {
    last = 1;
  } else {
    const std::size_t bits = h.BitLength();
    if (bits < 2) return CurvePoint();
    last = bits - 1;
  }
  CurvePoint result;
  CurvePoint term = *this;  // 2^(i-1) * this
  for (std::size_t i = 1; i <= last; ++i) {
    const unsigned hBit = h.Bit(i);
    const unsigned kBit = k.Bit(i);
    if (hBit > kBit) result = result + term;
    if (hBit < kBit) result = result + (-term);
    if (i < last) term = term.Doubled();
  }
  return result;
}

VLong CurvePoint::Pack() const {
  if (IsInfinity()) return VLong();
  if (x_.IsZero()) return VLong::FromUnits(std::array<std::uint16_t, 1>{1});
  const unsigned yBit = (y_ * x_.Inverse()).Coefficients()[0] & 1u;
  return IntegerFromField(x_, 1, yBit);
}

VLong CurvePoint::PackedX() const { return IntegerFromField(x_, 0, 0); }

std::optional<CurvePoint> CurvePoint::Unpack(const VLong& packed) {
  if (packed.BitLength() > kPackedBits) return std::nullopt;
  const unsigned yBit = packed.Bit(0);
  const FieldElement x = FieldFromInteger(packed, 1);
  if (x.IsZero()) {
    return yBit != 0 ? CurvePoint(x, FieldElement::Constant(kSqrtB)) : CurvePoint();
  }
  const FieldElement b = FieldElement::Constant(kB);
  const FieldElement xSquared = x.Square();
  if ((x * xSquared + b).IsZero()) return CurvePoint(x, FieldElement());
  // With y = x*z the equation becomes z^2 + z = x + b/x^2, solvable exactly when that has
  // trace 0.
  const FieldElement beta = x + b * xSquared.Inverse();
  if (beta.Trace() != 0) return std::nullopt;
  FieldElement z = beta.HalfTrace();
  if ((z.Coefficients()[0] & 1u) != yBit) z = z + FieldElement::Constant(1);
  return CurvePoint(x, x * z);
}

}  // namespace kx::foundation::ec
