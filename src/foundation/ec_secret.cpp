/*
 * Implements key making, secret encoding and decoding, and the subgroup check by unpacking points,
 * multiplying them by scalars and packing the results back.
 */
#include "foundation/ec_secret.h"

#include "foundation/ec_curve_point.h"

namespace kx::foundation::ec {

VLong MakePublicKey(const VLong& privateKey) {
  return CurvePoint::Base().Multiply(privateKey).Pack();
}

std::optional<EncodedSecret> EncodeSecret(const VLong& publicKey, const VLong& k) {
  const auto point = CurvePoint::Unpack(publicKey);
  if (!point) return std::nullopt;
  // The message carries k * G in full, while the secret keeps only the x of k * Pub.
  return EncodedSecret{CurvePoint::Base().Multiply(k).Pack(), point->Multiply(k).PackedX()};
}

std::optional<VLong> DecodeSecret(const VLong& privateKey, const VLong& message) {
  const auto point = CurvePoint::Unpack(message);
  if (!point) return std::nullopt;
  return point->Multiply(privateKey).PackedX();
}

bool IsGroupPoint(const VLong& packed) {
  const auto point = CurvePoint::Unpack(packed);
  // Only a point whose order divides n gives O when multiplied by n; O itself is refused first.
  return point && !point->IsInfinity() && point->Multiply(CurvePoint::BaseOrder()).IsInfinity();
}

}  // namespace kx::foundation::ec
