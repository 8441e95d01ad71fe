#pragma once
// A point of the elliptic-curve kit's curve y^2 + x*y = x^3 + b over GF(2^255) (a = 0,
// b = 161 = 0x00A1 as a constant of GF(2^15)), in affine coordinates. The point at infinity O is
// written with both coordinates zero; the only point with x = 0 besides it is (0, sqrt(b)), of
// order 2.
//
// The group has 32460 * n points; the base point G generates the subgroup of the 241-bit prime
// order n.
//
// Packed form (a VLong below 2^256): 2*X + ybit, where X = sum of c_i * 2^(15*i) over the
// coefficients of x and ybit is bit 0 of c_0 of y/x; (0, sqrt(b)) packs to 1, O to 0. The
// x-only form X (PackedX) is what the secret operations hand out as a secret.
//
// A plain value type; methods may run on any thread.

#include <optional>

#include "foundation/ec_field_element.h"
#include "foundation/ec_vlong.h"

namespace kx::foundation::ec {

class CurvePoint {
 public:
  // The curve coefficient b.
  static constexpr std::uint16_t kB = 0x00A1;

  // O.
  CurvePoint() = default;

  // Takes the coordinates as given; the caller vouches that they lie on the curve.
  CurvePoint(const FieldElement& x, const FieldElement& y) : x_(x), y_(y) {}

  // The base point G and its prime order n.
  static const CurvePoint& Base();
  static const VLong& BaseOrder();

  const FieldElement& X() const { return x_; }
  const FieldElement& Y() const { return y_; }
  bool IsInfinity() const { return x_.IsZero() && y_.IsZero(); }

  CurvePoint operator-() const;
  CurvePoint operator+(const CurvePoint& other) const;
  CurvePoint Doubled() const;

  // k * this by the signed binary expansion of h = 3k: for i = 1 .. bitlength(h) - 1,
  // 2^(i-1) * this is added where bit i of h is 1 and bit i of k is 0, and subtracted where
  // bit i of h is 0 and bit i of k is 1.
  //
  // The bit length of h is read from h's top unit at its stored count, so that keys made by
  // other implementations of this curve give the same points: when k's stored count c has a
  // zero top unit and k < 2^(16(c-1))/3, that unit of h is zero too, only i = 1 is visited,
  // and the result is (bit 1 of h - bit 1 of k) * this, i.e. this, -this or O. Normalised
  // scalars never meet this; the kit normalises every scalar it chooses itself.
  //
  // Numbers read from text have at most 17 units; an 18-unit k whose triple would need a 19th
  // unit throws std::length_error (VLong::TimesThree).
  CurvePoint Multiply(const VLong& k) const;

  // The packed form, normalised (no zero top units).
  VLong Pack() const;

  // The x-only form X, normalised; 0 for O.
  VLong PackedX() const;

  // The point whose packed form is packed. std::nullopt when packed is 2^256 or more, or when
  // no curve point has that x. Membership of the subgroup of G is not checked here.
  static std::optional<CurvePoint> Unpack(const VLong& packed);

  friend bool operator==(const CurvePoint&, const CurvePoint&) = default;

 private:
  FieldElement x_;
  FieldElement y_;
};

}  // namespace kx::foundation::ec
