/*
 * Tests the text layer of the elliptic curve scheme. Keys and points travel as NumberText texts of
 * VLong values. Random bytes come from an EcRandomFill: SeededFill gives a reproducible stream,
 * and ScriptedFill hands out chosen bytes so that a known secret can be forced. EcEncrypt writes
 * the text of m, an underscore, and upper-case hex of the TextCipher encipherment, keyed by the
 * text of s, of the plain text plus a zero byte. EcDecrypt gives an empty text for any malformed
 * input, and EcEncrypt and EcPublicKeyFor give nothing for keys that are no group point.
 */
#include "foundation/ec_crypt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "foundation/base64.h"
#include "foundation/ec_curve_point.h"
#include "foundation/ec_number_text.h"
#include "foundation/ec_secret.h"
#include "foundation/hex_text.h"
#include "foundation/text_cipher.h"

namespace kx::foundation {
namespace {

using ec::NumberText;
using ec::VLong;

// Units are given least significant first.
VLong Units(std::vector<std::uint16_t> units) { return VLong::FromUnits(units); }

// The reference key pair D5 and session secret E2 with their m and s.
const VLong kD5 = Units({0xab7b, 0x8ef0, 0x484e, 0x7506, 0x2219, 0x0b5b, 0xff82, 0x0ed3, 0xf5ea,
                         0x7839, 0xd067, 0xff11, 0x7dce, 0x995b, 0xc9fc});
const VLong kD5Public = Units({0xf4fd, 0xfa28, 0x8f6d, 0x11d4, 0x5e24, 0x2096, 0xbdc0, 0x349c,
                               0xba4b, 0xb2be, 0xbefc, 0xee19, 0xac71, 0xc28a, 0xea8b, 0xcc23});
// Kept as plain units so it can also become the bytes a ScriptedFill hands out.
const std::vector<std::uint16_t> kE2Secret = {0xfd10, 0x8ec6, 0x395a, 0x48c8, 0x7086,
                                              0x45b3, 0xaf09, 0x7e7f, 0xf89e, 0xff4f,
                                              0x2b4c, 0x57c6, 0x7ad8, 0xc158, 0x09b6};
const VLong kE2M = Units({0x6339, 0x1e35, 0x1c7e, 0xf444, 0x911c, 0x12da, 0x1cb0, 0xaaf7, 0x8f34,
                          0xb341, 0x93f0, 0x403e, 0x024f, 0x2b50, 0xb96d, 0xf838});
const VLong kE2S = Units({0x0b26, 0x3f3a, 0xc72b, 0x7631, 0xb0a6, 0xec83, 0x8e66, 0x7f4a, 0x8177,
                          0x99b2, 0x722f, 0x005b, 0x1f3b, 0x9939, 0x86d5, 0x35f5});

// A reproducible filler (seed given per test).
EcRandomFill SeededFill(std::uint32_t seed) {
  // The generator sits behind a shared pointer, so all copies of the filler draw from one stream
  // and repeated calls give new bytes; each byte is the low eight bits of one output.
  auto rng = std::make_shared<std::mt19937>(seed);
  return [rng](std::span<std::uint8_t> out) {
    for (auto& b : out) b = static_cast<std::uint8_t>((*rng)());
  };
}

// Hands out the given bytes in order, then zero bytes.
EcRandomFill ScriptedFill(std::vector<std::uint8_t> bytes) {
  // Queue and position are shared the same way, so copies continue where any copy stopped; after
  // the bytes run out, zeros follow.
  auto queue = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
  auto next = std::make_shared<std::size_t>(0);
  return [queue, next](std::span<std::uint8_t> out) {
    for (auto& b : out) b = *next < queue->size() ? (*queue)[(*next)++] : 0;
  };
}

std::vector<std::uint8_t> LittleEndianBytes(const std::vector<std::uint16_t>& units) {
  std::vector<std::uint8_t> bytes;
  for (auto u : units) {
    bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return bytes;
}

const std::string kPrivate = NumberText(kD5);
const std::string kPublic = NumberText(kD5Public);

// ---- Random texts and key pairs ----

TEST(EcRandomText, IsTheStartOfARandomSeventeenUnitNumber) {
  // 34 bytes make 17 units, low byte first; EcRandomText must equal the first 24 characters of
  // that number's text.
  std::vector<std::uint8_t> bytes(34);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(37 * i + 5);
  std::vector<std::uint16_t> units(17);
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  EXPECT_EQ(EcRandomText(ScriptedFill(bytes)), NumberText(Units(units)).substr(0, 24));

  const auto random = SeededFill(7);
  const std::string a = EcRandomText(random);
  EXPECT_EQ(a.size(), 24u);
  EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](char c) { return Base64DigitValue(c) >= 0; }));
  EXPECT_NE(EcRandomText(random), a);
}

TEST(EcGenerateKeyPair, MakesFullLengthPrivateKeysAndTheirPublicKeys) {
  const auto random = SeededFill(2024);
  for (int n = 0; n < 3; ++n) {
    const EcKeyPair pair = EcGenerateKeyPair(random);
    // 15 units are 240 bits, which need 40 six-bit digits; a nonzero top unit keeps the text at
    // full length.
    EXPECT_EQ(pair.privateKey.size(), 40u);
    const auto d = ec::ReadNumberText(pair.privateKey);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Count(), 15u);
    EXPECT_NE(d->Unit(14), 0);
    EXPECT_EQ(EcPublicKeyFor(pair.privateKey), pair.publicKey);
    EXPECT_TRUE(ec::IsGroupPoint(*ec::ReadNumberText(pair.publicKey)));
  }
}

TEST(EcGenerateKeyPair, DrawsAgainWhenTheTopUnitIsZero) {
  // The first draw's top unit is zero, so its 30 bytes are discarded and the next 30, the E2
  // secret, become the private key.
  std::vector<std::uint16_t> first(15, 0x1111);
  first[14] = 0;
  std::vector<std::uint8_t> bytes = LittleEndianBytes(first);
  const std::vector<std::uint8_t> second = LittleEndianBytes(kE2Secret);
  bytes.insert(bytes.end(), second.begin(), second.end());
  EXPECT_EQ(EcGenerateKeyPair(ScriptedFill(bytes)).privateKey, NumberText(Units(kE2Secret)));
}

TEST(EcPublicKeyFor, GivesThePublicKeyTextOrNothing) {
  EXPECT_EQ(EcPublicKeyFor(kPrivate), kPublic);
  // '+' is no program digit; the empty text is zero, and zero or n times the base point gives O.
  EXPECT_FALSE(EcPublicKeyFor("AB+"));
  EXPECT_FALSE(EcPublicKeyFor(""));  // zero gives O
  EXPECT_FALSE(EcPublicKeyFor(NumberText(ec::CurvePoint::BaseOrder())));
}

// ---- Encryption and decryption ----

TEST(EcEncrypt, WritesMessageUnderscoreAndUpperCaseHexOfTheEncipheredText) {
  const std::string plain = "some test data\r\n";
  const auto cipher = EcEncrypt(kPublic, plain, ScriptedFill(LittleEndianBytes(kE2Secret)));
  ASSERT_TRUE(cipher);
  const std::string expected =
      NumberText(kE2M) + "_" + HexEncode(TextCipher(NumberText(kE2S)).Encipher(plain + '\0'));
  EXPECT_EQ(*cipher, expected);
  // A 256-bit m takes 43 six-bit digits, and 16 plain bytes plus the zero byte give 34 hex digits,
  // 78 characters in all.
  EXPECT_EQ(cipher->size(), 43 + 1 + 2 * (plain.size() + 1));
  EXPECT_EQ(EcDecrypt(kPrivate, *cipher), plain);
}

TEST(EcEncrypt, RoundTripsAnyBytesWithAFreshSecretEachTime) {
  const auto random = SeededFill(99);
  const EcKeyPair pair = EcGenerateKeyPair(random);
  const std::string plains[] = {
      "",
      "r",
      EcRandomText(random),
      std::string("a\0b\0", 4),
      "Gr\xFC\xDF"
      "e \x80 \xFF",  // Windows-1252 bytes
      std::string(1000, 'x'),
  };
  for (const auto& plain : plains) {
    SCOPED_TRACE(HexEncode(plain.substr(0, 16)));
    const auto first = EcEncrypt(pair.publicKey, plain, random);
    // Both calls share one filler, so each draws a new secret and the texts differ while both
    // decrypt.
    const auto second = EcEncrypt(pair.publicKey, plain, random);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(EcDecrypt(pair.privateKey, *first), plain);
    EXPECT_EQ(EcDecrypt(pair.privateKey, *second), plain);
  }
}

TEST(EcEncrypt, RejectsPublicKeysThatAreNoGroupPoints) {
  const std::string cases[] = {
      "AB+",                   // not a number text
      std::string(48, 'A'),    // too long
      "",                      // O
      NumberText(Units({1})),  // order 2
      NumberText(Units({2})),  // outside the subgroup
      NumberText(Units({4})),  // not on the curve
  };
  for (const auto& key : cases) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(EcEncrypt(key, "plain", SeededFill(1)));
    EXPECT_FALSE(EcIsPublicKey(key));
  }
}

TEST(EcDecrypt, AWrongPrivateKeyGivesOtherBytes) {
  const auto random = SeededFill(5);
  const EcKeyPair other = EcGenerateKeyPair(random);
  const std::string plain = EcRandomText(random);
  const auto cipher = EcEncrypt(kPublic, plain, random);
  ASSERT_TRUE(cipher);
  EXPECT_EQ(EcDecrypt(kPrivate, *cipher), plain);
  EXPECT_NE(EcDecrypt(other.privateKey, *cipher), plain);
}

TEST(EcDecrypt, GivesEmptyTextForMalformedInput) {
  const std::string cipher = EcEncrypt(kPublic, "abc", SeededFill(11)).value();
  ASSERT_EQ(EcDecrypt(kPrivate, cipher), "abc");
  const std::size_t separator = cipher.find('_');
  const std::string m = cipher.substr(0, separator);
  const std::string hex = cipher.substr(separator + 1);
  // Each case spoils one part of a valid cipher text or uses an impossible private key; the m
  // cases repeat the bad points refused as public keys.
  const struct {
    const char* what;
    std::string privateKey;
    std::string cipher;
  } cases[] = {
      {"empty", kPrivate, ""},
      {"no separator", kPrivate, m + hex},
      {"empty hex", kPrivate, m + "_"},
      {"odd hex", kPrivate, m + "_" + hex.substr(1)},
      {"not hex", kPrivate, m + "_" + hex.substr(0, hex.size() - 2) + "G0"},
      {"second separator", kPrivate, m + "_" + hex.substr(0, hex.size() - 2) + "_0"},
      {"blank in hex", kPrivate, m + "_ " + hex.substr(1)},
      {"empty m (O)", kPrivate, "_" + hex},
      {"m outside the alphabet", kPrivate, m.substr(1) + "+_" + hex},
      {"m too long", kPrivate, std::string(48, 'A') + "_" + hex},
      {"m of order 2", kPrivate, NumberText(Units({1})) + "_" + hex},
      {"m outside the subgroup", kPrivate, NumberText(Units({2})) + "_" + hex},
      {"m not on the curve", kPrivate, NumberText(Units({4})) + "_" + hex},
      {"private key outside the alphabet", "AB=", cipher},
      {"private key too long", std::string(48, 'B'), cipher},
      {"private key zero", "", cipher},
      {"private key n", NumberText(ec::CurvePoint::BaseOrder()), cipher},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(EcDecrypt(c.privateKey, c.cipher), "");
  }
}

TEST(EcDecrypt, AcceptsLowerCaseHexAndTheStoredCountOfM) {
  const std::string cipher = EcEncrypt(kPublic, "abc", SeededFill(12)).value();
  const std::size_t separator = cipher.find('_');
  std::string lower = cipher;
  // Only the hex after the underscore is lowered; the digits of m are case sensitive.
  std::transform(lower.begin() + separator, lower.end(), lower.begin() + separator,
                 [](char c) { return static_cast<char>(std::tolower(c)); });
  EXPECT_EQ(EcDecrypt(kPrivate, lower), "abc");
  // m written with a seventeenth, zero unit is the same point.
  const VLong m = *ec::ReadNumberText(cipher.substr(0, separator));
  std::vector<std::uint16_t> units(m.Units().begin(), m.Units().end());
  // A seventeenth zero unit lengthens the text, yet it must read as the same point.
  units.resize(17, 0);
  EXPECT_EQ(EcDecrypt(kPrivate, NumberText(Units(units)) + cipher.substr(separator)), "abc");
}

}  // namespace
}  // namespace kx::foundation
