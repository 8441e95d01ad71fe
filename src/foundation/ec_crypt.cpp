/*
 * Turns the elliptic-curve kit into text encryption. Random units from the caller's filler become
 * scalars. EncodeSecret and DecodeSecret turn a key and a session secret into a message point and
 * a shared secret, whose text keys a one-use TextCipher over the plain text plus a zero byte.
 * Decryption turns every failure into an empty string.
 */
#include "foundation/ec_crypt.h"

#include <stdexcept>
#include <vector>

#include "foundation/ec_number_text.h"
#include "foundation/ec_secret.h"
#include "foundation/ec_vlong.h"
#include "foundation/hex_text.h"
#include "foundation/text_cipher.h"

namespace kx::foundation {
namespace {

using ec::VLong;

// 240 bits: below the group order n (> 2^240), the size of the kit's private keys and session
// secrets.
constexpr std::size_t kScalarUnits = 15;
// The first 24 digits of a number text hold its first 144 bits, 9 units.
constexpr std::size_t kRandomTextUnits = 9;
constexpr std::size_t kRandomTextDigits = 24;

VLong RandomUnits(const EcRandomFill& random, std::size_t count) {
  std::vector<std::uint8_t> bytes(2 * count);
  random(bytes);
  std::vector<std::uint16_t> units(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Two random bytes make each 16-bit unit, the first of them as the low byte.
    units[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  return VLong::FromUnits(units);
}

// A fresh session secret in [1, 2^240), normalised so that its stored count plays no part.
VLong RandomSessionSecret(const EcRandomFill& random) {
  for (;;) {
    // Normalised drops zero top units. A zero draw is discarded and drawn again, so the secret is
    // never 0.
    const VLong k = RandomUnits(random, kScalarUnits).Normalised();
    if (!k.IsZero()) return k;
  }
}

}  // namespace

std::string EcRandomText(const EcRandomFill& random) {
  std::string text = ec::NumberText(RandomUnits(random, kRandomTextUnits));
  // Keeps only the first 24 characters of the 9-unit number's text.
  text.resize(kRandomTextDigits);
  return text;
}

std::optional<std::string> EcEncrypt(std::string_view publicKey, std::string_view plain,
                                     const EcRandomFill& random) {
  if (!EcIsPublicKey(publicKey)) return std::nullopt;
  return EcEncryptToCheckedKey(publicKey, plain, random);
}

bool EcIsPublicKey(std::string_view publicKey) {
  const auto pub = ec::ReadNumberText(publicKey);
  return pub && ec::IsGroupPoint(*pub);
}

std::string EcEncryptToCheckedKey(std::string_view publicKey, std::string_view plain,
                                  const EcRandomFill& random) {
  const auto pub = ec::ReadNumberText(publicKey);
  if (!pub) throw std::invalid_argument("public key is not a number text");
  // A group point of prime order n and 0 < k < n never give O, so s is never 0.
  const auto encoded = ec::EncodeSecret(*pub, RandomSessionSecret(random));
  std::string bytes(plain);
  // EcDecrypt drops this last byte again.
  bytes += '\0';
  return ec::NumberText(encoded->message) + "_" +
         HexEncode(TextCipher::ForOneUse(ec::NumberText(encoded->secret)).Encipher(bytes));
}

std::string EcDecrypt(std::string_view privateKey, std::string_view cipherText) {
  const std::size_t separator = cipherText.find('_');
  if (separator == std::string_view::npos) return "";
  const std::string_view hex = cipherText.substr(separator + 1);
  // The cheap text checks come first. The scalar multiplication in IsGroupPoint runs only after
  // the hex and both numbers have been read.
  if (hex.empty() || hex.size() % 2 != 0) return "";
  const auto bytes = HexDecode(hex);
  const auto d = ec::ReadNumberText(privateKey);
  const auto m = ec::ReadNumberText(cipherText.substr(0, separator));
  if (!bytes || !d || !m || !ec::IsGroupPoint(*m)) return "";
  const auto s = ec::DecodeSecret(*d, *m);
  if (!s || s->IsZero()) return "";
  std::string plain = TextCipher::ForOneUse(ec::NumberText(*s)).Decipher(*bytes);
  // Drops the zero byte added on encryption; under a wrong key, some other last byte is dropped
  // instead.
  plain.pop_back();
  return plain;
}

EcKeyPair EcGenerateKeyPair(const EcRandomFill& random) {
  for (;;) {
    const VLong d = RandomUnits(random, kScalarUnits);
    // Unit 14 must be non-zero, because CurvePoint::Multiply reads a scalar's bit length from its
    // top unit at the stored count.
    if (d.Unit(kScalarUnits - 1) == 0) continue;
    return {ec::NumberText(d), ec::NumberText(ec::MakePublicKey(d))};
  }
}

std::optional<std::string> EcPublicKeyFor(std::string_view privateKey) {
  const auto d = ec::ReadNumberText(privateKey);
  if (!d) return std::nullopt;
  const VLong pub = ec::MakePublicKey(*d);
  // A zero packed value stands for O, which cannot serve as a public key.
  if (pub.IsZero()) return std::nullopt;
  return ec::NumberText(pub);
}

}  // namespace kx::foundation
