/*
 * Tests the curve arithmetic under the key functions. OnCurve checks the equation y^2 + xy = x^3 +
 * b with FieldElement operations, apart from CurvePoint's own code. FromHex and Hex convert
 * between big-endian hex and VLong, whose units are least significant first. The tests cover the
 * base point and its packed forms, the group law, the orders of the base point and the whole
 * group, unpacking of special numbers, the stored unit count of a scalar, and MakePublicKey,
 * EncodeSecret, DecodeSecret and IsGroupPoint against fixed results.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "foundation/ec_curve_point.h"
#include "foundation/ec_secret.h"

namespace kx::foundation::ec {
namespace {

// kN is the order of the base point, checked below; the packed G and -G differ only in the lowest
// bit.
constexpr const char* kN = "1026dd85081b82314691ced9bbec30547840e4bf72d8b5e0d258442bbcd31";
constexpr const char* kNMinus1 = "1026dd85081b82314691ced9bbec30547840e4bf72d8b5e0d258442bbcd30";
constexpr const char* kPackedG = "adfb978d44f59dc198532dc012d5ce9fd6359e4414468371316a9288052f7199";
constexpr const char* kPackedMinusG =
    "adfb978d44f59dc198532dc012d5ce9fd6359e4414468371316a9288052f7198";
constexpr const char* kD5 = "c9fc995b7dceff11d0677839f5ea0ed3ff820b5b22197506484e8ef0ab7b";
constexpr const char* kD5Public =
    "cc23ea8bc28aac71ee19befcb2beba4b349cbdc020965e2411d48f6dfa28f4fd";
// Sixty hex digits are 240 bits, the largest number that fits fifteen units.
constexpr const char* kAllOnes = "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff";

// A normalised number from big-endian hexadecimal.
VLong FromHex(std::string_view hex) {
  // Four digits per unit, taken from the right: "12345" gives the units 0x2345, then 0x1;
  // Normalised drops zero top units.
  std::vector<std::uint16_t> units;
  for (std::size_t end = hex.size(); end > 0;) {
    const std::size_t begin = end > 4 ? end - 4 : 0;
    units.push_back(static_cast<std::uint16_t>(
        std::stoul(std::string(hex.substr(begin, end - begin)), nullptr, 16)));
    end = begin;
  }
  return VLong::FromUnits(units).Normalised();
}

// Lower-case hexadecimal without leading zeros; "0" for zero.
std::string Hex(const VLong& v) {
  // Four digits per unit from the top down, then leading zeros are cut: units 0x0001, 0x0002 give
  // "00020001", so "20001".
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::size_t i = v.Count(); i-- > 0;) {
    for (int shift = 12; shift >= 0; shift -= 4) hex += kDigits[(v.Unit(i) >> shift) & 0xF];
  }
  const auto first = hex.find_first_not_of('0');
  return first == std::string::npos ? "0" : hex.substr(first);
}

bool OnCurve(const CurvePoint& p) {
  const FieldElement& x = p.X();
  const FieldElement& y = p.Y();
  return y.Square() + x * y == x * x.Square() + FieldElement::Constant(CurvePoint::kB);
}

VLong Small(std::uint16_t value) { return VLong::FromUnits(std::vector<std::uint16_t>{value}); }

// ---- The base point, packing and the group law ----

TEST(CurvePoint, BasePointPacksToItsPublishedForms) {
  const CurvePoint& g = CurvePoint::Base();
  EXPECT_TRUE(OnCurve(g));
  EXPECT_EQ(Hex(g.PackedX()), "56fdcbc6a27acee0cc2996e0096ae74feb1acf220a2341b898b549440297b8cc");
  EXPECT_EQ(Hex(g.Pack()), kPackedG);
  EXPECT_EQ(Hex((-g).Pack()), kPackedMinusG);
  EXPECT_EQ((g.Y() * g.X().Inverse()).Coefficients()[0], 0x351b);
  EXPECT_EQ(Hex(CurvePoint::BaseOrder()), kN);
  // n needs 241 bits, one more than fifteen units hold.
  EXPECT_EQ(CurvePoint::BaseOrder().BitLength(), 241u);
}

TEST(CurvePoint, DoublingAndAdditionAgreeWithTheReferencePoints) {
  const CurvePoint& g = CurvePoint::Base();
  const CurvePoint twoG(
      FieldElement({0x5d24, 0x38f1, 0x516b, 0x5393, 0x51c0, 0x1d65, 0x2667, 0x402c, 0x2094, 0x2cd7,
                    0x6357, 0x0870, 0x0d7a, 0x5ba9, 0x46d4, 0x7e8e, 0x4e06}),
      FieldElement({0x65f6, 0x543a, 0x7198, 0x1ecc, 0x256d, 0x217b, 0x1a61, 0x4f1a, 0x27d7, 0x1c05,
                    0x3dd6, 0x5ad6, 0x1b2c, 0x464f, 0x1da1, 0x6392, 0x6d89}));
  // Doubling, adding G to itself and multiplying by 2 must all reach the fixed 2G.
  EXPECT_EQ(g.Doubled(), twoG);
  EXPECT_EQ(g + g, twoG);
  EXPECT_EQ(g.Multiply(Small(2)), twoG);
  EXPECT_EQ(twoG + g, g + twoG);
  EXPECT_EQ(twoG + g, g.Multiply(Small(3)));
  EXPECT_EQ(twoG + (-g), g);
  // CurvePoint() is the point at infinity O: G + (-G) and 0·G give it, and adding it changes
  // nothing.
  EXPECT_TRUE((g + (-g)).IsInfinity());
  EXPECT_EQ(CurvePoint() + g, g);
  EXPECT_EQ(g + CurvePoint(), g);
  EXPECT_TRUE(CurvePoint().Doubled().IsInfinity());
  EXPECT_TRUE(g.Multiply(VLong()).IsInfinity());
}

TEST(CurvePoint, GroupHas32460TimesNPoints) {
  const CurvePoint& g = CurvePoint::Base();
  // n·G = O and (n - 1)·G = -G confirm n as the order of G.
  EXPECT_TRUE(g.Multiply(CurvePoint::BaseOrder()).IsInfinity());
  EXPECT_EQ(g.Multiply(FromHex(kNMinus1)), -g);
  // Points of the whole group, found by unpacking arbitrary numbers.
  std::mt19937 rng(32460);
  int points = 0;
  while (points < 3) {
    std::vector<std::uint16_t> units(16);
    for (auto& u : units) u = static_cast<std::uint16_t>(rng());
    // Unpack gives nothing for numbers that pack no point, so the loop draws again until three
    // points are found.
    const auto p = CurvePoint::Unpack(VLong::FromUnits(units));
    if (!p) continue;
    ++points;
    ASSERT_TRUE(OnCurve(*p));
    EXPECT_EQ(p->Pack(), VLong::FromUnits(units).Normalised());
    // For each drawn point n·P is not O, yet 32460·(n·P) is.
    const CurvePoint np = p->Multiply(CurvePoint::BaseOrder());
    EXPECT_FALSE(np.IsInfinity());  // a random point lies outside G's subgroup
    EXPECT_TRUE(np.Multiply(Small(32460)).IsInfinity());
  }
}

TEST(CurvePoint, UnpacksTheSpecialPackedForms) {
  // 0 is O; 1 is the point of order 2.
  EXPECT_TRUE(CurvePoint::Unpack(VLong())->IsInfinity());
  EXPECT_TRUE(CurvePoint::Unpack(Small(0))->IsInfinity());
  const auto two = CurvePoint::Unpack(Small(1));
  ASSERT_TRUE(two);
  EXPECT_TRUE(two->X().IsZero());
  EXPECT_EQ(two->Y(), FieldElement::Constant(0x0C19));
  EXPECT_TRUE(OnCurve(*two));
  EXPECT_TRUE(two->Doubled().IsInfinity());
  EXPECT_EQ(Hex(two->Pack()), "1");
  // 2 (x = 1) is on the curve but outside G's subgroup; 4 (x = t) has no point.
  const auto outside = CurvePoint::Unpack(Small(2));
  ASSERT_TRUE(outside);
  EXPECT_TRUE(OnCurve(*outside));
  EXPECT_FALSE(outside->Multiply(CurvePoint::BaseOrder()).IsInfinity());
  EXPECT_FALSE(CurvePoint::Unpack(Small(4)));
  // Numbers of 2^256 and more would need an 18th coefficient.
  std::vector<std::uint16_t> wide(17, 0);
  wide[16] = 1;
  EXPECT_FALSE(CurvePoint::Unpack(VLong::FromUnits(wide)));
  // The zero top units of a stored count do not matter for unpacking.
  EXPECT_EQ(CurvePoint::Unpack(VLong::FromUnits(std::vector<std::uint16_t>(17, 0))), CurvePoint());
}

TEST(CurvePoint, ScalarWithZeroTopUnitGivesWhatExistingKeysWereMadeWith) {
  // 15 stored units, the top one zero, and k < 2^224 / 3: only bit 1 of 3k and of k count.
  const std::vector<std::uint16_t> units = {0xab7b, 0x8ef0, 0x484e, 0x7506, 0x2219,
                                            0x0b5b, 0xff82, 0x0ed3, 0xf5ea, 0x7839,
                                            0xd067, 0xff11, 0x7dce, 0x1234, 0x0000};
  const VLong k = VLong::FromUnits(units);
  EXPECT_EQ(Hex(MakePublicKey(k)), kPackedMinusG);
  EXPECT_EQ(Hex(MakePublicKey(k.Normalised())),
            "8d0f690836fdfc728ebc2a8e10f934a1347b706f4179751bcdb8a85b020c1d44");
  // A zero top unit with k >= 2^224 / 3 still multiplies correctly (3k fills the top unit).
  std::vector<std::uint16_t> large = units;
  // 0x6000 puts k above 2^224/3, so 3k reaches the fifteenth unit and both forms agree.
  large[13] = 0x6000;
  EXPECT_EQ(MakePublicKey(VLong::FromUnits(large)),
            MakePublicKey(VLong::FromUnits(large).Normalised()));
}

// ---- Private key to public key ----

TEST(EcSecret, MakesTheReferencePublicKeys) {
  // D8 is n itself, whose key is O packed as 0; D4 is n - 1, giving -G.
  const struct {
    const char* id;
    const char* d;
    const char* pub;
  } cases[] = {
      {"D1", "1", kPackedG},
      {"D2", "2", "9c0dfa3a36a5ba91af421c31abacd7412900b13339d65a3814e4e8b5b8f1ba49"},
      {"D3", "3", "13eec55d599eb60ec438183de51b87ff902c9fae156becbee63b3bc78cf59464"},
      {"D4", kNMinus1, kPackedMinusG},
      {"D5", kD5, kD5Public},
      {"D6", kAllOnes, "66323f7cb7fc7af4a6495b23de2f57a4b803bdc06ed93c092056d89f825d11bd"},
      {"D7", "123456789abcdeffedcba9876543210f0e1d2c3b4a5968778695a4b3c2d",
       "4477f2ea9f879821a6275c03c10ab86af535e34c1284dc372114198529f61ce0"},
      {"D8", kN, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Hex(MakePublicKey(FromHex(c.d))), c.pub);
  }
  // D5's public key as coordinates; unpacking its packed form and multiplying G by D5 must both
  // give it.
  const CurvePoint d5Public(
      FieldElement({0x7a7e, 0x7a28, 0x1edb, 0x4752, 0x7120, 0x0965, 0x3804, 0x272f, 0x259a, 0x3eba,
                    0x7965, 0x66fb, 0x0f70, 0x2ac7, 0x7851, 0x7aa2, 0x6611}),
      FieldElement({0x3cfb, 0x4d80, 0x0c5e, 0x2f44, 0x198a, 0x4c91, 0x06ac, 0x0e20, 0x4d3a, 0x07c4,
                    0x71a4, 0x425e, 0x6fd0, 0x10a7, 0x22de, 0x0596, 0x795c}));
  EXPECT_EQ(CurvePoint::Unpack(FromHex(kD5Public)), d5Public);
  EXPECT_EQ(CurvePoint::Base().Multiply(FromHex(kD5)), d5Public);
}

// ---- Encoding and decoding secrets ----

TEST(EcSecret, EncodesAndDecodesTheReferenceSecrets) {
  // m is the packed k·G (k = 1 gives packed G, k = n - 1 packed -G, k = n zero), and DecodeSecret
  // must rebuild s from d and m alone. E8's k is n + 0x3039, so it matches E9.
  const struct {
    const char* id;
    const char* d;
    const char* k;
    const char* m;
    const char* s;
  } cases[] = {
      {"E1", kD5, "1", kPackedG,
       "6611f545e1455638f70cdf7e595f5d259a4e5ee0104b2f1208ea47b6fd147a7e"},
      {"E2", kD5, "9b6c1587ad857c62b4cff4ff89e7e7faf0945b3708648c8395a8ec6fd10",
       "f838b96d2b50024f403e93f0b3418f34aaf71cb012da911cf4441c7e1e356339",
       "35f586d599391f3b005b722f99b281777f4a8e66ec83b0a67631c72b3f3a0b26"},
      {"E3", kD5, "74533f18a64acc931a8cd84afd3b128fc232fd2b06cd8025cd807b061f9b",
       "1a9158e905d016e6d73eaf97d669b9a274b96e30215595d6187949132a35cccd",
       "32d7eb80b53ed37400acc8aa2a01480ad0990fb13dce1f16e71624b1d23aeb78"},
      {"E4", kNMinus1, "fb9ede1a609f927ace7145074b8e2f0439e81e1dab893aa484e6c7d22da8",
       "e102c875f5471077d8b37afbe1dc0b3ce5533c884af7fdb020d0cdbdfb8864b0",
       "7081643afaa3883bec59bd7df0ee059e72a99e44257bfed8106866defdc43258"},
      {"E5", "123456789abcdeffedcba9876543210f0e1d2c3b4a5968778695a4b3c2d", kNMinus1, kPackedMinusG,
       "223bf9754fc3cc10d313ae01e0855c357a9af1a609426e1b908a0cc294fb0e70"},
      {"E6", kAllOnes, kAllOnes, "66323f7cb7fc7af4a6495b23de2f57a4b803bdc06ed93c092056d89f825d11bd",
       "14ac9aef556bb8aff77d8454ea5404bdfeacdfbc1e4ddf78c605fafa1e03a164"},
      {"E7", "2", "513e2ad27fd58c80b434edf1241305102b756798d926e8ddc79ff0f798f0",
       "b5ebea2ae546c3895dd61fff94c80950ac4e68a7c599f9109a9512fbc2aa6a59",
       "541c2345f8d532b800237c576475d882c36e5bc63c01519673d487c0d132a438"},
      {"E8", "3", "1026dd85081b82314691ced9bbec30547840e4bf72d8b5e0d258442bbfd6a",
       "1a188c58d69f855bbce08217c31f98f9bf23947d499f9ffcf10407b1942e075d",
       "6fd641e3aa7e81c49c2fedced3a157dd0327b44d79b2d6c94dc8d87d89117cbe"},
      {"E9", "3", "3039", "1a188c58d69f855bbce08217c31f98f9bf23947d499f9ffcf10407b1942e075d",
       "6fd641e3aa7e81c49c2fedced3a157dd0327b44d79b2d6c94dc8d87d89117cbe"},
      {"E10", kD5, kN, "0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const VLong d = FromHex(c.d);
    const auto encoded = EncodeSecret(MakePublicKey(d), FromHex(c.k));
    ASSERT_TRUE(encoded);
    EXPECT_EQ(Hex(encoded->message), c.m);
    EXPECT_EQ(Hex(encoded->secret), c.s);
    const auto decoded = DecodeSecret(d, encoded->message);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(Hex(*decoded), c.s);
  }
  // k = 1 hands out the public key's x.
  EXPECT_EQ(Hex(EncodeSecret(FromHex(kD5Public), Small(1))->secret),
            "6611f545e1455638f70cdf7e595f5d259a4e5ee0104b2f1208ea47b6fd147a7e");
}

TEST(EcSecret, DecodesThePublishedCipherFileHeader) {
  // The first 32 bytes of a file enciphered to the D5 key, least significant byte first.
  const std::uint8_t header[32] = {0x2d, 0x85, 0x05, 0x0b, 0x92, 0x05, 0x6b, 0x3b, 0x45, 0xcc, 0x5a,
                                   0xa2, 0x91, 0x3e, 0x79, 0x65, 0x09, 0xfa, 0xb3, 0xf1, 0x9b, 0xdc,
                                   0x17, 0x10, 0xf2, 0x60, 0x48, 0x29, 0xd7, 0x15, 0x26, 0x1d};
  std::vector<std::uint16_t> units;
  // Two bytes per unit, low byte first, so the 32 bytes become the 16-unit m.
  for (std::size_t i = 0; i < 32; i += 2) {
    units.push_back(static_cast<std::uint16_t>(header[i] | (header[i + 1] << 8)));
  }
  const VLong m = VLong::FromUnits(units);
  EXPECT_EQ(Hex(m), "1d2615d7294860f21017dc9bf1b3fa0965793e91a25acc453b6b05920b05852d");
  const auto point = CurvePoint::Unpack(m);
  ASSERT_TRUE(point);
  EXPECT_TRUE(OnCurve(*point));
  EXPECT_EQ(point->Pack(), m);
  EXPECT_TRUE(IsGroupPoint(m));
  EXPECT_EQ(Hex(DecodeSecret(FromHex(kD5), m).value()),
            "63729294f38501987b12ba929cf110d6be223ac66a03d7ea184e6335322bb9fc");
}

TEST(EcSecret, RejectsNumbersThatAreNoCurvePoints) {
  // 4 packs no point, so encoding to it and decoding it both fail; decoding 0, which unpacks to O,
  // gives the secret 0 instead.
  EXPECT_FALSE(EncodeSecret(Small(4), Small(5)));
  EXPECT_FALSE(DecodeSecret(Small(5), Small(4)));
  EXPECT_EQ(Hex(DecodeSecret(FromHex(kD5), VLong()).value()), "0");
}

TEST(EcSecret, GroupPointsAreTheSubgroupOfTheBasePointWithoutInfinity) {
  // True only for points of G's subgroup other than O.
  EXPECT_TRUE(IsGroupPoint(FromHex(kPackedG)));
  EXPECT_TRUE(IsGroupPoint(FromHex(kD5Public)));
  EXPECT_FALSE(IsGroupPoint(VLong()));   // O
  EXPECT_FALSE(IsGroupPoint(Small(1)));  // order 2
  EXPECT_FALSE(IsGroupPoint(Small(2)));  // on the curve, outside the subgroup
  EXPECT_FALSE(IsGroupPoint(Small(4)));  // not on the curve
}

}  // namespace
}  // namespace kx::foundation::ec
