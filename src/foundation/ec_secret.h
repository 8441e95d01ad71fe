#pragma once
// The secret operations of the elliptic-curve kit, on packed numbers (ec_curve_point.h):
//
//   MakePublicKey(d)      = Pack(d * G)
//   EncodeSecret(Pub, k)  = (m, s) with m = Pack(k * G) and s = X(k * Unpack(Pub))
//   DecodeSecret(d, m)    = X(d * Unpack(m))
//
// X is the x-only form (CurvePoint::PackedX), 0 for O. For a key pair (d, Pub = MakePublicKey(d))
// DecodeSecret(d, m) gives the s that EncodeSecret(Pub, k) gave along with m: both are the x
// of (d*k) * G. Scalars are used as given, with their stored counts (CurvePoint::Multiply), not
// reduced modulo n; all results are normalised.
//
// These operations check no more than that a packed number is a curve point; EcEncrypt and
// EcDecrypt (ec_crypt.h) also insist on points of G's subgroup via IsGroupPoint.
//
// Free functions without state; any thread.

#include <optional>

#include "foundation/ec_vlong.h"

namespace kx::foundation::ec {

struct EncodedSecret {
  VLong message;  // m
  VLong secret;   // s
};

VLong MakePublicKey(const VLong& privateKey);

// std::nullopt when publicKey is not a packed curve point.
std::optional<EncodedSecret> EncodeSecret(const VLong& publicKey, const VLong& k);

// std::nullopt when message is not a packed curve point.
std::optional<VLong> DecodeSecret(const VLong& privateKey, const VLong& message);

// True when packed is a packed point of G's subgroup other than O: the only points an honest
// peer sends. Points of small order would let a sender learn a private key modulo small
// numbers.
bool IsGroupPoint(const VLong& packed);

}  // namespace kx::foundation::ec
